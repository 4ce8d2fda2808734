// Copy, append, stored headers, tick file names and file-error texts.
#include "NewsFiles.h"

#include <cstdio>
#include <string>

#include "NewsBox.h"
#include "NewsText.h"
#include "platform/classlib/core/CStdioFile.h"
#include "platform/clock/TickSource.h"

namespace {

// Copies, appends and rewrites files, fills an article record from a stored article's headers,
// makes work-file names and words file errors. File exceptions are caught here: the writing
// functions turn them into FALSE, so their callers must test the answer. ReplaceStdioFile builds
// on WriteStdioFile and adds the swap of old and new file. ShowFileError gets its wording from
// FileErrorText and hands it to the box presenter.
bool Exists(const char* path)
{
    CFileStatus status;
    return CFile::GetStatus(path, status) != FALSE;
}

// Piece size of both copy loops, which end at the first read shorter than this. A file of 8190
// bytes takes three rounds, of 4095, 4095 and 0 bytes.
const int kPiece = 4095;

}  // namespace

BOOL FileCopy(const char* source, const char* destination, BOOL overwrite)
{
    if (!Exists(source) || (!overwrite && Exists(destination)))
        return FALSE;
    CFile in, out;
    if (!in.Open(source, CFile::modeRead))
        return FALSE;
    if (!out.Open(destination, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    BOOL ok = TRUE;
    TRY {
        char buffer[kPiece];
        UINT got;
        do {
            got = in.Read(buffer, kPiece);
            out.Write(buffer, got);
        } while (got == kPiece);
        out.Close();
    }
    CATCH(CFileException, e) {
        (void)e;
        ok = FALSE;
    }
    END_CATCH
    if (!ok) {
        // Abort closes without throwing, and Windows does not remove a file that is still open
        // here.
        out.Abort();
        TRY { CFile::Remove(destination); }
        CATCH(CFileException, e) { (void)e; }
        END_CATCH
    }
    return ok;
}

BOOL FileAppend(const char* source, const char* destination)
{
    if (!Exists(source))
        return FALSE;
    CFile in, out;
    if (!in.Open(source, CFile::modeRead))
        return FALSE;
    // modeNoTruncate keeps what an existing destination holds; modeCreate makes a missing one.
    if (!out.Open(destination, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite))
        return FALSE;
    DWORD start = 0;
    BOOL ok = TRUE;
    TRY {
        start = out.SeekToEnd();
        char buffer[kPiece];
        UINT got;
        do {
            got = in.Read(buffer, kPiece);
            out.Write(buffer, got);
        } while (got == kPiece);
        out.Close();
    }
    CATCH(CFileException, e) {
        (void)e;
        ok = FALSE;
    }
    END_CATCH
    if (!ok) {
        TRY {
            out.SetLength(start);
            out.Close();
        }
        CATCH(CFileException, e) {
            (void)e;
            // If cutting back or closing fails as well, Abort still gives up the handle without
            // throwing.
            out.Abort();
        }
        END_CATCH
    }
    return ok;
}

// The callback has to write through the same file object, which is open while it runs and closed
// afterwards. After a CFileException the partial file is closed but stays on disk;
// ReplaceStdioFile removes it itself.
BOOL WriteStdioFile(CStdioFile& file, const char* path, UINT type, const std::function<void()>& write)
{
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | type))
        return FALSE;
    BOOL ok = TRUE;
    TRY {
        write();
        file.Close();
    }
    CATCH(CFileException, e) {
        (void)e;
        file.Abort();
        ok = FALSE;
    }
    END_CATCH
    return ok;
}

BOOL ReplaceStdioFile(CStdioFile& file, const char* path, UINT type, const std::function<void()>& write)
{
    // Beside path, so that the rename stays on one volume. A leftover of the same name is
    // truncated when it is opened.
    const CString fresh = CString(path) + ".new";
    BOOL ok = WriteStdioFile(file, fresh, type, write);
    TRY {
        if (ok) {
            // Rename does not replace an existing target, so the old file has to go first, and
            // that happens after the new one was written and closed.
            if (Exists(path))
                CFile::Remove(path);
            CFile::Rename(fresh, path);
        } else if (Exists(fresh)) {
            CFile::Remove(fresh);
        }
    }
    CATCH(CFileException, e) {
        (void)e;
        ok = FALSE;
    }
    END_CATCH
    return ok;
}

BOOL ReadArticleHeaders(const char* path, CArticleInfo& article)
{
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return FALSE;
    TRY {
        char line[4096];
        while (file.ReadString(line, sizeof line)) {
            // ReadString keeps the line end, so an empty line begins with it. The article body
            // behind it is not read.
            if (line[0] == '\n' || line[0] == '\r')
                break;
            ApplyHeaderLine(line, article);
        }
    }
    // A read error ends the loop but keeps the headers found so far, and the answer is still TRUE.
    CATCH(CFileException, e) { (void)e; }
    END_CATCH
    file.Abort();
    return TRUE;
}

// The name was free when tested, but no file is made here, so it is not reserved until the caller
// creates it.
CString MakeTickFileName(const char* directory, const char* kind)
{
    CString path;
    do {
        char digits[16], name[16];
        std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(Tick_Count()));
        // Tick 123456789 with kind "article" gives 12345678.art. The ninth digit is cut, so at
        // that size a taken name changes after at most 10 ticks, and the loop spins until then.
        std::snprintf(name, sizeof name, "%.8s.%.3s", digits, kind ? kind : "");
        path = MakePath(directory, name);
    } while (Exists(path));
    return path;
}

CString FileErrorText(int cause, const char* path)
{
    static const struct {
        int cause;
        const char* text;
    } kTexts[] = {
        {CFileException::fileNotFound, "The file %s was not found."},
        {CFileException::badPath, "The path for file %s is invalid."},
        {CFileException::tooManyOpenFiles, "The permitted number of open files has been exceeded"},
        {CFileException::accessDenied,
         "Access to %s was denied. Possible causes:\nThe file may be in use by another program\nOnly read access to "
         "the file is allowed"},
        {CFileException::invalidFile, "The file handle for %s is invalid."},
        {CFileException::removeCurrentDir, "The current working directory cannot be removed."},
        {CFileException::directoryFull, "There are no more directory entries available."},
        {CFileException::badSeek, "An error occured while attempting to set the file pointer for %s."},
        {CFileException::hardIO, "A hardware occurred while processing %s."},
        {CFileException::sharingViolation, "SHARE.EXE was not loaded, or a shared region of %s has been locked."},
        {CFileException::lockViolation, "An attempt was made to lock a region of %s that is already locked."},
        {CFileException::diskFull, "The disk on which %s resides is full."},
    };
    if (cause == CFileException::none || cause == CFileException::endOfFile)
        return CString();
    // Stands for any cause without a row in the table.
    const char* format = "The file %s could not be opened.";
    for (const auto& row : kTexts)
        if (row.cause == cause)
            format = row.text;
    // The path replaces the first "%s" as plain text instead of going through printf, so a percent
    // sign in it does no harm. Texts without "%s" stay as they are.
    std::string text = format;
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path ? path : "");
    return CString(text.c_str());
}

// The button pressed is ignored, so Cancel has the same effect as OK.
void ShowFileError(const CFileException& e, const char* path, void* owner)
{
    CString text = FileErrorText(e.m_cause, path);
    if (!text.IsEmpty())
        NewsBox_Show(owner, text, "File Error", kBoxIconWarning | kBoxOkCancel);
}
