// Resource ids of the single-document demo.
#pragma once

#define IDR_SDI 2
#define IDD_SDI_BAR 110
#define IDD_SDI_GROUPS 111
#define IDC_SDI_LIST 1101
#define ID_SDI_MARK 32792
