// Resource ids of the multiple-document demo.
#pragma once

#define IDR_MDI_MAIN 2
#define IDR_MDI_MENUDOC 3
#define IDR_MDI_TEXTDOC 4
