// The whole class library for a Windows program: the core and the window classes.
#pragma once
#include <windows.h>

#include "ClassCore.h"

#include "CCmdTarget.h"
#include "CDC.h"
#include "CDialog.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "Controls.h"
#include "DataExchange.h"
#include "Gdi.h"
#include "Geometry.h"
#include "HelpPresenter.h"
#include "MessageMap.h"
#include "Report.h"
