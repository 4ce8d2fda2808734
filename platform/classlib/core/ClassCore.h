// The core of the class library in one include: objects, exceptions, strings, collections,
// files and times. Builds natively and for Windows, without <windows.h>.
#pragma once
#include "AfxDefs.h"
#include "CArray.h"
#include "CException.h"
#include "CFile.h"
#include "CFileException.h"
#include "CList.h"
#include "CMap.h"
#include "CObject.h"
#include "CStdioFile.h"
#include "CString.h"
#include "CTime.h"
