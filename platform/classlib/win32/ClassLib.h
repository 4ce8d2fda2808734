// The whole class library for a Windows program: the core and the window classes.
#pragma once
#include <windows.h>

#include "platform/classlib/core/ClassCore.h"

#include "CCmdTarget.h"
#include "CControlBar.h"
#include "CDC.h"
#include "CDialog.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFormView.h"
#include "CFrameWnd.h"
#include "CMDIFrameWnd.h"
#include "CMenu.h"
#include "CommonDialogs.h"
#include "Controls.h"
#include "CSplitterWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "DataExchange.h"
#include "Gdi.h"
#include "Geometry.h"
#include "HelpPresenter.h"
#include "MessageMap.h"
#include "Report.h"
#include "StandardIds.h"
