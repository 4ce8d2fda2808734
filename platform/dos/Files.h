// The DOS file services of the stand-in over the Linux file system. DOS names use
// "\" or "/"; an existing name is found per component regardless of case (an exact
// match wins, then a trailing "." is dropped: "hosts." finds "hosts"); a new file is
// created as named. Handles are the system's descriptors. Character devices (the
// kernel's KELPIX$ and socket$) are registered by their owner and found by name in
// any directory.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace dos {

// The host path of a DOS name: what every service below opens.
std::string host_path(const char* dos_name);

// A character device: open gives a new handle (-1 and errno on failure); the IOCTL
// read answers control data (bytes or -1).
struct Device {
    const char* name;
    int (*open)();
    int (*ioctl_read)(int handle, void* buffer, unsigned length);
    uint16_t info;   // device information word (bit 7: a device)
};
void register_device(const Device* device);   // replaces one of the same name
void unregister_device(const char* name);

// INT 21h 3Dh: access 0 read, 1 write, 2 read and write; the sharing bits (0x70) are
// accepted and have no effect. A handle, or -1 with errno.
int open(const char* name, int access);
int creat(const char* name, unsigned attributes);   // 3Ch: created or truncated
int close(int handle);
long read(int handle, void* buffer, unsigned long length);
long write(int handle, const void* buffer, unsigned long length);
std::FILE* fopen(const char* name, const char* mode);

// Tests' seam for opens that the system would refuse (root may write any file): while
// installed, open, creat and fopen first ask it with the host path and whether the open
// writes; a non-zero answer is the errno the open fails with. nullptr removes it.
using OpenRefusal = int (*)(const std::string& host_path, bool writing);
void set_open_refusal(OpenRefusal refuse);

// INT 21h 4400h/4401h/4402h.
int ioctl_get_info(int handle, uint16_t* info);
int ioctl_set_info(int handle, uint16_t info);
int ioctl_read(int handle, void* buffer, unsigned length);

// File attributes; read-only is the owner's write bit, hidden a leading dot.
enum : unsigned {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};
int get_file_attr(const char* name, unsigned* attributes);
int set_file_attr(const char* name, unsigned attributes);

// Find-first/find-next: "?" and "*" regardless of case, "*.*" also matching names
// without a dot; directories are skipped; dot files only with kAttrHidden asked.
struct find_t {
    uint8_t attrib;
    uint16_t wr_time;
    uint16_t wr_date;
    uint32_t size;
    char name[256];
    // The search, kept between calls.
    std::string directory;
    std::vector<std::string> matches;
    size_t next;
};
int findfirst(const char* pattern, unsigned attributes, find_t* find);   // 0, or -1
int findnext(find_t* find);
bool dos_match(const char* pattern, const char* name);

// DOS date and time words in local time.
time_t dos_to_time(uint16_t date, uint16_t time);
void time_to_dos(time_t when, uint16_t* date, uint16_t* time);
int getftime(int handle, uint16_t* date, uint16_t* time);
int setftime(int handle, uint16_t date, uint16_t time);

// There are no drives: the current one is 0 and selecting one fails (-1).
int get_drive();
int set_drive(int drive);
int chdir(const char* name);
int unlink(const char* name);
// Replaces the trailing XXXXXX of the template by a unique name and creates the file
// (mkstemp); 0, or -1.
int make_temp(char* name_template);

}  // namespace dos
