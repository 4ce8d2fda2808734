// The whole class library for a Windows program: the core and the window classes.
#pragma once
#include <windows.h>

#include "ClassCore.h"

#include "CCmdTarget.h"
#include "CControlBar.h"
#include "CDC.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFormView.h"
#include "CFrameWnd.h"
#include "CMDIFrameWnd.h"
#include "CDialog.h"
#include "CMenu.h"
#include "CSplitterWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "CommonDialogs.h"
#include "Controls.h"
#include "DataExchange.h"
#include "Gdi.h"
#include "Geometry.h"
#include "HelpPresenter.h"
#include "MessageMap.h"
#include "Report.h"
#include "StandardIds.h"
