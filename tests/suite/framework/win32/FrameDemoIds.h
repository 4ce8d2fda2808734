// Resource and command numbers of the frame demos.
#pragma once

#define IDR_SDI_DEMO 2       // menu, keys and title of the SDI demo
#define IDR_MDI_DEMO 3       // the same of the MDI demo
#define IDD_DEMO_TOP_BAR 130
#define IDD_DEMO_LEFT_BAR 131
#define IDD_DEMO_BAR_NO_SLOT 132   // a bar template without the placeholder 1000
#define ID_DEMO_SEND 32802   // a line to the peer
#define ID_DEMO_POST 32803   // disabled by its update handler
#define ID_DEMO_TOP_BAR 1034
#define ID_DEMO_LEFT_BAR 1054
