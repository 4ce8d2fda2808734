// DOS names over the Linux file system, devices by name, find-first and file dates.
#include "Files.h"

#include "Signals.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

// Built on first use, so registering from another file's static initialiser finds the list ready.
// It holds the caller's pointers, not copies: a Device must outlive its registration and its open
// handles.
std::vector<const Device*>& devices()
{
    static std::vector<const Device*> list;
    return list;
}

OpenRefusal gRefusal = nullptr;

// True, with errno set, when the seam refuses this open.
bool refused(const std::string& path, bool writing)
{
    int error = gRefusal ? gRefusal(path, writing) : 0;
    if (error)
        errno = error;
    return error != 0;
}

// Which open handles belong to a device. The system reuses descriptor numbers, so open, creat and
// fopen erase the entry of a number they receive for a file, or an old device would answer for it.
std::map<int, const Device*>& deviceHandles()
{
    static std::map<int, const Device*> handles;
    return handles;
}

bool exists(const std::string& path)
{
    // lstat, not stat: a symbolic link whose target is gone still counts as an existing name.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` equal to `name` regardless of case; the first in byte order.
bool findCaseless(const std::string& dir, const std::string& name, std::string& found)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool any = false;
    while (struct dirent* e = readdir(d)) {
        // Keeping the smallest match makes the answer independent of readdir order: for "readme"
        // beside "README" and "Readme", "README" wins because 'E' sorts before 'e'.
        if (strcasecmp(e->d_name, name.c_str()) == 0 && (!any || found > e->d_name)) {
            found = e->d_name;
            any = true;
        }
    }
    closedir(d);
    return any;
}

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// The part after the last separator or colon, without trailing dots: "C:\NET\SOCKET$." gives
// "SOCKET$". "." and ".." give an empty string.
std::string baseName(const char* name)
{
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            base = p + 1;
    std::string s(base);
    while (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

const Device* deviceNamed(const char* name)
{
    std::string base = baseName(name);
    for (const Device* d : devices())
        if (strcasecmp(d->name, base.c_str()) == 0)
            return d;
    return nullptr;
}

const Device* deviceOf(int handle)
{
    auto it = deviceHandles().find(handle);
    return it == deviceHandles().end() ? nullptr : it->second;
}

int openFlags(int access)
{
    // The mask drops the sharing bits: access 0x42 leaves 2, read and write.
    switch (access & 3) {
    case 0: return O_RDONLY;
    case 1: return O_WRONLY;
    default: return O_RDWR;
    }
}

}  // namespace

// Resolves one component at a time, each looked up in the directory resolved so far. With
// "/etc/hosts" on disk, "\ETC\HOSTS." becomes "/etc" by the caseless search, then "/etc/hosts"
// once the final dot is dropped.
std::string host_path(const char* dos_name)
{
    if (!dos_name)
        return std::string();
    std::string s(dos_name);
    std::replace(s.begin(), s.end(), '\\', '/');
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos)
            j = s.size();
        // Empty pieces are skipped, so doubled and trailing separators disappear: "a//b/" gives
        // "a" and "b".
        if (j > i)
            parts.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    std::string path = !s.empty() && s[0] == '/' ? "/" : "";
    bool resolving = true;
    for (const std::string& part : parts) {
        std::string use = part;
        // "." and ".." are copied as they stand; a caseless search has nothing to add to them.
        if (resolving && part != "." && part != "..") {
            std::string candidate = join(path, part);
            std::string found;
            if (exists(candidate)) {
                use = part;
            } else if (findCaseless(path, part, found)) {
                use = found;
            } else if (part.size() > 1 && part.back() == '.') {
                // Only one dot is dropped, and only after the name with its dot has failed both
                // searches, so a file really called "hosts." is found first.
                std::string bare = part.substr(0, part.size() - 1);
                if (exists(join(path, bare)))
                    use = bare;
                else if (findCaseless(path, bare, found))
                    use = found;
                else
                    resolving = false;
            } else {
                resolving = false;   // the rest is new: created as named
            }
        }
        path = join(path, use);
    }
    if (path.empty() && !s.empty())
        path = ".";
    return path;
}

void set_open_refusal(OpenRefusal refuse)
{
    gRefusal = refuse;
}

void register_device(const Device* device)
{
    // Removing first keeps one entry per name, regardless of case. Handles already open stay tied
    // to the old Device, since deviceHandles holds its own pointers.
    unregister_device(device->name);
    devices().push_back(device);
}

void unregister_device(const char* name)
{
    auto& list = devices();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [name](const Device* d) { return strcasecmp(d->name, name) == 0; }),
               list.end());
}

int open(const char* name, int access)
{
    startup();
    if (!name) {
        errno = EFAULT;
        return -1;
    }
    // Devices come before files and before the refusal seam: a registered name is taken in
    // whatever directory it is given, even where a file has that name.
    if (const Device* d = deviceNamed(name)) {
        int h = d->open();
        if (h >= 0)
            deviceHandles()[h] = d;
        return h;
    }
    std::string path = host_path(name);
    if (refused(path, (access & 3) != 0))
        return -1;
    // O_CLOEXEC keeps the handle out of programs started by dos::system.
    int h = ::open(path.c_str(), openFlags(access) | O_CLOEXEC);
    if (h >= 0)
        deviceHandles().erase(h);
    return h;
}

int creat(const char* name, unsigned attributes)
{
    if (!name) {
        errno = EFAULT;
        return -1;
    }
    // The mode counts only when the file is created, and the umask still applies. With 0444 the
    // new handle can nevertheless write; later opens meet the read-only bits.
    mode_t mode = (attributes & kAttrReadOnly) ? 0444 : 0666;
    std::string path = host_path(name);
    if (refused(path, true))
        return -1;
    int h = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (h >= 0)
        deviceHandles().erase(h);
    return h;
}

int close(int handle)
{
    if (handle < 0) {
        errno = EBADF;
        return -1;
    }
    deviceHandles().erase(handle);
    return ::close(handle);
}

long read(int handle, void* buffer, unsigned long length)
{
    for (;;) {
        ssize_t n = ::read(handle, buffer, length);
        // Handlers are installed without SA_RESTART, so a signal can interrupt the call. It is
        // retried here without running the noted handlers: this is no call point.
        if (n < 0 && errno == EINTR)
            continue;
        return (long)n;
    }
}

long write(int handle, const void* buffer, unsigned long length)
{
    for (;;) {
        // May store fewer bytes than asked; the count is returned as it is, and only an
        // interrupted call is repeated.
        ssize_t n = ::write(handle, buffer, length);
        if (n < 0 && errno == EINTR)
            continue;
        return (long)n;
    }
}

std::FILE* fopen(const char* name, const char* mode)
{
    if (!name || !mode) {
        errno = EFAULT;
        return nullptr;
    }
    std::string path = host_path(name);
    if (refused(path, std::strpbrk(mode, "wa+") != nullptr))
        return nullptr;
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (f)
        deviceHandles().erase(fileno(f));
    return f;
}

int ioctl_get_info(int handle, uint16_t* info)
{
    if (const Device* d = deviceOf(handle)) {
        if (info)
            *info = d->info;
        return 0;
    }
    // F_GETFD serves only to test that the descriptor is open; when it is not, fcntl has set errno
    // to EBADF.
    if (fcntl(handle, F_GETFD) < 0)
        return -1;
    if (info)
        *info = 0x0002;   // a disk file on drive C
    return 0;
}

int ioctl_set_info(int handle, uint16_t info)
{
    (void)info;
    if (deviceOf(handle))
        return 0;
    // Tells a closed handle (EBADF) from an open one that is no device (EINVAL).
    errno = fcntl(handle, F_GETFD) < 0 ? EBADF : EINVAL;
    return -1;
}

int ioctl_read(int handle, void* buffer, unsigned length)
{
    const Device* d = deviceOf(handle);
    if (!d || !d->ioctl_read) {
        errno = fcntl(handle, F_GETFD) < 0 ? EBADF : EINVAL;
        return -1;
    }
    return d->ioctl_read(handle, buffer, length);
}

int get_file_attr(const char* name, unsigned* attributes)
{
    struct stat st;
    if (!name || stat(host_path(name).c_str(), &st) != 0)
        return -1;
    unsigned a = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
    if (!(st.st_mode & S_IWUSR))
        a |= kAttrReadOnly;
    // Judged by the name as given, not by the file. For "." and ".." baseName is empty, so the
    // character read is the closing NUL and they are not hidden.
    if (baseName(name).c_str()[0] == '.')
        a |= kAttrHidden;
    if (attributes)
        *attributes = a;
    return 0;
}

int set_file_attr(const char* name, unsigned attributes)
{
    struct stat st;
    std::string path = host_path(name);
    if (!name || stat(path.c_str(), &st) != 0)
        return -1;
    mode_t mode = st.st_mode & 07777;
    // Only the owner's write bit changes: 0664 made read-only becomes 0464, and clearing the
    // attribute gives 0664 again.
    mode = (attributes & kAttrReadOnly) ? (mode & ~(mode_t)S_IWUSR) : (mode | S_IWUSR);
    return chmod(path.c_str(), mode);
}

bool dos_match(const char* pattern, const char* name)
{
    // Glob, regardless of case.
    struct Matcher {
        static bool run(const char* p, const char* n)
        {
            for (; *p; ++p, ++n) {
                if (*p == '*') {
                    while (p[1] == '*')
                        ++p;
                    // Tries the rest of the pattern against every tail of the name, the empty one
                    // included. "*.txt" on "a.txt" fails at "a.txt" and succeeds at ".txt". The
                    // loop leaves only by returning, so a star ends this run.
                    for (const char* rest = n;; ++rest) {
                        if (run(p + 1, rest))
                            return true;
                        if (!*rest)
                            return false;
                    }
                }
                if (!*n)
                    return false;
                if (*p != '?' && std::tolower((unsigned char)*p) != std::tolower((unsigned char)*n))
                    return false;
            }
            return *n == '\0';
        }
    };
    if (Matcher::run(pattern, name))
        return true;
    // "name.*" also finds "name" itself, as DOS gave an empty extension.
    size_t len = std::strlen(pattern);
    // "readme.*" fails on "readme" because the dot meets the end of the name; the second run uses
    // "readme" alone. In the same way "*.*" becomes "*".
    if (len >= 2 && std::strcmp(pattern + len - 2, ".*") == 0 && !std::strchr(name, '.'))
        return Matcher::run(std::string(pattern, len - 2).c_str(), name);
    return false;
}

namespace {

bool fillFind(find_t* find)
{
    while (find->next < find->matches.size()) {
        // The index moves on before the checks, so a skipped entry is not tried again by the next
        // call.
        const std::string& name = find->matches[find->next++];
        struct stat st;
        // Drops names deleted since findfirst listed them, and directories, including links that
        // lead to one.
        if (stat(join(find->directory, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        find->attrib = kAttrArchive;
        if (!(st.st_mode & S_IWUSR))
            find->attrib |= kAttrReadOnly;
        if (name[0] == '.')
            find->attrib |= kAttrHidden;
        find->size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (uint32_t)st.st_size;
        time_to_dos(st.st_mtime, &find->wr_date, &find->wr_time);
        std::snprintf(find->name, sizeof find->name, "%s", name.c_str());
        return true;
    }
    errno = ENOENT;
    return false;
}

}  // namespace

int findfirst(const char* pattern, unsigned attributes, find_t* find)
{
    if (!pattern || !find) {
        errno = EFAULT;
        return -1;
    }
    std::string p(pattern);
    size_t cut = p.find_last_of("\\/");
    // The separator stays with the directory, so "\*.txt" searches "/" and not the current
    // directory. Wildcards count only in the last component.
    std::string dirPart = cut == std::string::npos ? "" : p.substr(0, cut + 1);
    std::string namePart = cut == std::string::npos ? p : p.substr(cut + 1);
    find->directory = dirPart.empty() ? "." : host_path(dirPart.c_str());
    find->matches.clear();
    find->next = 0;
    DIR* d = opendir(find->directory.c_str());
    if (!d) {
        errno = ENOENT;
        return -1;
    }
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && !(attributes & kAttrHidden))
            continue;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        if (dos_match(namePart.c_str(), e->d_name))
            find->matches.push_back(e->d_name);
    }
    closedir(d);
    // The whole listing is taken here and sorted by bytes: the order is repeatable, and files
    // created later do not appear in findnext.
    std::sort(find->matches.begin(), find->matches.end());
    return fillFind(find) ? 0 : -1;
}

int findnext(find_t* find)
{
    if (!find) {
        errno = EFAULT;
        return -1;
    }
    return fillFind(find) ? 0 : -1;
}

time_t dos_to_time(uint16_t date, uint16_t time)
{
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    // DOS years count from 1980 and tm_year from 1900. Date 0x5821 splits into 44, 1 and 1: 1
    // January 2024.
    tm.tm_year = (date >> 9) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // Lets mktime work out whether summer time applied on that date.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

void time_to_dos(time_t when, uint16_t* date, uint16_t* time)
{
    struct tm tm;
    // Times before 1980 cannot be stored and become 1 January 1980, 00:00; the cleared tm_mon
    // already means January.
    if (!localtime_r(&when, &tm) || tm.tm_year < 80) {
        std::memset(&tm, 0, sizeof tm);
        tm.tm_year = 80;
        tm.tm_mday = 1;
    }
    int year = tm.tm_year - 80;
    // The year has seven bits, so later years stay at 2107.
    if (year > 127)
        year = 127;
    if (date)
        *date = (uint16_t)((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // Seconds are stored in pairs: 59 is kept as 29 and reads back as 58.
    if (time)
        *time = (uint16_t)((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

int getftime(int handle, uint16_t* date, uint16_t* time)
{
    struct stat st;
    if (fstat(handle, &st) != 0)
        return -1;
    time_to_dos(st.st_mtime, date, time);
    return 0;
}

int setftime(int handle, uint16_t date, uint16_t time)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it was; only the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = dos_to_time(date, time);
    times[1].tv_nsec = 0;
    return futimens(handle, times);
}

int get_drive() { return 0; }

int set_drive(int drive)
{
    (void)drive;
    errno = ENODEV;
    return -1;
}

int chdir(const char* name)
{
    if (!name) {
        errno = EFAULT;
        return -1;
    }
    return ::chdir(host_path(name).c_str());
}

int unlink(const char* name)
{
    if (!name) {
        errno = EFAULT;
        return -1;
    }
    return ::unlink(host_path(name).c_str());
}

int make_temp(char* name_template)
{
    if (!name_template) {
        errno = EFAULT;
        return -1;
    }
    // The template goes to mkstemp as a host path, without host_path, and is overwritten in place,
    // so it must be writable memory.
    int h = mkstemp(name_template);
    if (h < 0)
        return -1;
    ::close(h);
    return 0;
}

}  // namespace dos
