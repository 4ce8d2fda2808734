// Resource ids of the class library's demo program.
#pragma once

#define IDD_DEMO 100
#define IDC_GROUPS 1001
#define IDC_SERVER 1002
#define IDC_LABEL 1003
