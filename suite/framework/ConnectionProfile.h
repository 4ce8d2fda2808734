// The connection profile in NETRIG.INI: which connection is current, its keys, and the
// per-connection copy of a program's own INI file. Plain functions; results that are
// texts go into a caller's CString, whole. Readers and writers return 1 on success and 0
// when there is no current connection (the output is then unchanged).
#pragma once
#include "platform/classlib/core/CString.h"

// ETC with a backslash appended when it does not end in one; empty when ETC is unset.
CString GetEtcDir();
// The ETC directory followed by "NETRIG.INI"; always 1.
int GetSuiteIniPath(CString& path);
CString GetSuiteIniPath();

// The current connection: CURRENT_CONNECTION of [CONNECTION], which must also have a
// non-empty entry of that name.
int GetCurrentConnection(CString& name);
// In addition, the first comma-separated item of the entry is not empty.
int HasCurrentConnection();

int GetConnLoginId(CString& value);
int GetConnInit(CString& value);
int GetConnInit2(CString& value);
int GetConnPhoneNumber(CString& value);
int GetConnComPort(CString& value);
long GetConnBaud();   // default 2400
int GetConnProvider(CString& value);
int GetConnHostName(CString& value);
int GetConnDomainName(CString& value);
int GetConnReplyDomain(CString& value);
int GetConnReplyId(CString& value);
int GetConnPopVersion();   // default 3
int GetConnPopServer(CString& value);
int GetConnPopId(CString& value);         // LOGIN_ID when POP_ID is empty
int GetConnPopPassword(CString& value);   // PWD when POP_PWD is empty
int GetConnMailGateway(CString& value);
int GetConnRouter(CString& value);
int GetConnYourIp(CString& value);
int GetConnDestIp(CString& value);
int GetConnDns(CString& value);
int GetConnPassword(CString& value);
int GetConnPasswordRequired();   // default 0
int GetConnDisable();            // default 0
int GetConnDefaultGopher(CString& value);
int GetConnNewsServer(CString& value);    // DEFAULT_NEWS when NEWS is empty
int GetConnIs1(CString& value);
int GetConnIs2(CString& value);
int GetConnAccount(CString& value);
int GetConnDisableSeq(CString& value);

int SetConnYourIp(const char* value);
int SetConnDestIp(const char* value);
int SetConnRouter(const char* value);
int SetConnDefaultNews(const char* value);
int SetConnDefaultGopher(const char* value);
int SetConnDefaultWww(const char* value);
int SetConnMailGateway(const char* value);
int SetConnPopServer(const char* value);
int SetConnIs1(const char* value);
int SetConnIs2(const char* value);
int SetConnHostName(const char* value);
int SetConnDomainName(const char* value);
int SetConnReplyDomain(const char* value);
int SetConnDns(const char* value);
int SetConnPopVersion(int value);
// NEWS holds only a choice that differs from DEFAULT_NEWS: the same name (in any case)
// deletes it.
int SetConnNewsServer(const char* name);

// The full path of the current connection's copy of a program's INI file, reserving a
// name in the program INI file's [Users] section; the first connection keeps the file.
int GetUserIniFile(CString& path, const char* programIni);
// A path of directory + file name with a number in it, of at most 8 characters before
// the extension, that does not exist yet; 0 when every number is taken.
int MakeUniqueFileName(CString& path, const char* directory, const char* fileName);
// The part after the last "\", else after the first ":", else the whole path.
const char* GetFileNamePart(const char* path);
// The key's value whole (up to 64 KB), or the fallback when the key is missing.
CString GetProfileText(const char* section, const char* key, const char* fallback, const char* file);
// The key's text (up to 50 characters) as a decimal number, saturating at the 32-bit
// range; the default when it is empty or missing.
long GetProfileLong(const char* section, const char* key, long fallback, const char* file);
