// Where "-grab" writes the images it keeps and their list: "c:\temp" in the Windows
// program, the system's temporary folder natively, or a folder a test names.
#ifndef IMAGEGRAB_H
#define IMAGEGRAB_H

#include <string>

// Names the folder (none: the platform's again) and starts the file numbers at 0.
void ImageGrab_SetDirectory(const char* directory);
// The path of the named file in the folder.
std::string ImageGrab_Path(const char* name);

// The platform's side: its folder and the separator of its paths.
const char* ImageGrab_PlatformDirectory(void);
char ImageGrab_Separator(void);

#endif
