// The subscription file: one line per server group, its name and the ranges of read
// article numbers ("a.b 1-10,12"), read and written a line at a time.
#pragma once
#include <string>

#include "Newsgroup.h"
#include "platform/classlib/core/CStdioFile.h"

// The file in binary mode, so that every build writes CR LF and reads lines of any
// length ended by LF, CR LF or a lone CR.
class CNewsrcFile : public CStdioFile {
    DECLARE_DYNAMIC(CNewsrcFile)
public:
    // FALSE at the end of the file; throws CFileException on a read error.
    BOOL ReadLine(std::string& line);
    void WriteLine(const std::string& line);   // adds CR LF; throws on failure

private:
    std::string m_pending;
    bool m_bEof = false;
};

// A new group for the next line that names one, null at the end of the file.
CNewsgroup* ReadNewsrcLine(CNewsrcFile& file);
void WriteNewsrcLine(const CNewsgroup& group, CNewsrcFile& file);

// The parts of a line, for the reader and its tests: the group of one line, or null for a
// line that is skipped (empty, or unsubscribed: its first word or the line ends in "!").
CNewsgroup* ParseNewsrcLine(const std::string& line);
// The ranges word ("1-10,12"): each well-formed range is marked read in the group.
void ReadRanges(const std::string& ranges, CNewsgroup& group);
// The line without its end: "name ranges", "name " or "name 0".
std::string FormatNewsrcLine(const CNewsgroup& group);
