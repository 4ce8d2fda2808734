// The subscription model on disk: server groups in the subscription file, download groups
// in two kinds of sections of the program's INI file ([Downloaded Groups] and one section
// per group).
#pragma once
#include "Newsgroup.h"

// Server groups from the file (none when it cannot be opened), then the download groups
// of the INI file, whether the file was there or not.
void LoadSubscriptions(const char* path, CNewsgroupList& list, const char* iniFile = nullptr);
// The file is written to a new file that replaces it when complete, so a failure leaves
// the old one; the download groups' INI data is written after, either way. Failures show
// "Error Writing " + the path.
void SaveSubscriptions(const char* path, const CNewsgroupList& list, const char* iniFile = nullptr);
