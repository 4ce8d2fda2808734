// Loading and saving the subscription file and the download groups.
#include "Subscriptions.h"

#include <cstdlib>

#include "NewsBox.h"
#include "NewsFiles.h"
#include "NewsProfile.h"
#include "NewsrcFile.h"
#include "platform/classlib/core/CList.h"
#include "platform/profile/PrivateProfile.h"

namespace {

// Moves the group list between memory and disk, with server groups in the subscription file and
// download groups in the INI file. In the INI file this section lists the download groups with
// their last article numbers, and each group's own section has file names as keys and article
// numbers as values. Loading puts both kinds into one list, and saving splits them again by
// m_bDownload.
const char kDownloaded[] = "Downloaded Groups";

CString IniOr(const char* iniFile) { return iniFile ? CString(iniFile) : GetNewsIniFile(); }

void ErrorWriting(const char* path)
{
    NewsBox_Show(nullptr, CString("Error Writing ") + path, "Scrivane Error", kBoxOk);
}

void LoadDownloadGroups(CNewsgroupList& list, const CString& ini)
{
    CStringList groups;
    ReadSectionKeys(kDownloaded, groups, ini);
    POSITION pos = groups.GetHeadPosition();
    while (pos) {
        CString name = groups.GetNext(pos);
        CNewsgroup* group = new CNewsgroup(name);
        group->m_bDownload = TRUE;
        group->m_bChecked = TRUE;
        CStringList files;
        ReadSectionKeys(name, files, ini);
        long index = 0;
        POSITION at = files.GetHeadPosition();
        while (at) {
            CString file = files.GetNext(at);
            char value[32];
            Profile_GetString(name, file, "", value, sizeof value, ini);
            // A file listed without a number takes its position instead, so the third file in the
            // section becomes article 2.
            long number = value[0] ? std::strtol(value, nullptr, 10) : index;
            CArticleInfo* record = group->AddArticle(number, FALSE);
            record->m_bDownloaded = TRUE;
            record->m_strFileName = file;
            index++;
        }
        // The records come from the files listed, so the unread count starts as the number of
        // files.
        group->m_nUnread = files.GetCount();
        group->m_nFirst = 0;
        char last[32];
        Profile_GetString(kDownloaded, name, "", last, sizeof last, ini);
        group->m_nLast = std::strtol(last, nullptr, 10);
        list.Add(group);
    }
}

// The new file complete: it takes the old one's place.
BOOL WriteServerGroups(const char* path, const CNewsgroupList& list)
{
    CNewsrcFile file;
    return ReplaceStdioFile(file, path, CFile::typeBinary, [&] {
        POSITION pos = list.m_groups.GetHeadPosition();
        while (pos) {
            const CNewsgroup* group = static_cast<const CNewsgroup*>(list.m_groups.GetNext(pos));
            // Download groups are left out because WriteDownloadGroups keeps them in the INI file;
            // written here too, they would come back twice on the next load.
            if (!group->m_bDownload)
                WriteNewsrcLine(*group, file);
        }
    });
}

void RemoveFile(const char* path)
{
    // A file that cannot be removed, perhaps because it is already gone, must not stop the rest of
    // the save.
    TRY { CFile::Remove(path); }
    CATCH(CFileException, e) { (void)e; }
    END_CATCH
}

void WriteDownloadGroups(const CNewsgroupList& list, const CString& ini)
{
    // A null key drops the whole section, as with WritePrivateProfileString, so groups no longer
    // in the list leave no line behind. The loop then writes the section anew.
    Profile_WriteString(kDownloaded, nullptr, nullptr, ini);
    POSITION pos = list.m_groups.GetHeadPosition();
    while (pos) {
        const CNewsgroup* group = static_cast<const CNewsgroup*>(list.m_groups.GetNext(pos));
        if (!group->m_bDownload)
            continue;
        // The name serves as both a key and a section name in the INI file. One that cannot be
        // stored is reported and passed over, and the remaining groups are still written.
        if (!IsStorableGroupName(group->m_strName)) {
            ErrorWriting(ini);
            continue;
        }
        // For a group not loaded in this run its own section stays as it is, and only its last
        // number is written again below.
        if (group->m_nLoadedTime != 0) {
            // Loaded in this run: the records say which files are still wanted.
            Profile_WriteString(group->m_strName, nullptr, nullptr, ini);
            POSITION at = group->m_articles.GetHeadPosition();
            while (at) {
                const CArticleInfo* record = static_cast<const CArticleInfo*>(group->m_articles.GetNext(at));
                if (record->m_strFileName.IsEmpty())
                    continue;
                // A read article loses its file on disk and gets no key, so it is gone at the next
                // load.
                if (record->m_bRead) {
                    RemoveFile(record->m_strFileName);
                } else if (IsStorableGroupName(record->m_strFileName)) {
                    WriteProfileLong(group->m_strName, record->m_strFileName, record->m_nNumber, ini);
                }
            }
        }
        WriteProfileLong(kDownloaded, group->m_strName, group->m_nLast, ini);
    }
}

}  // namespace

void LoadSubscriptions(const char* path, CNewsgroupList& list, const char* iniFile)
{
    CNewsrcFile file;
    if (file.Open(path, CFile::modeRead | CFile::typeBinary)) {
        // A read error ends the loop but keeps the groups already added.
        TRY {
            while (CNewsgroup* group = ReadNewsrcLine(file))
                list.Add(group);
        }
        CATCH(CFileException, e) { (void)e; }
        END_CATCH
        file.Abort();
    }
    LoadDownloadGroups(list, IniOr(iniFile));
}

void SaveSubscriptions(const char* path, const CNewsgroupList& list, const char* iniFile)
{
    if (!WriteServerGroups(path, list))
        ErrorWriting(path);
    WriteDownloadGroups(list, IniOr(iniFile));
}
