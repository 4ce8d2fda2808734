// Resource numbers of the news reader.
#pragma once

#define IDR_PELMO 2            // menu, accelerators, icon, document template
#define IDS_PRODUCT_NAME 3     // "Scrivane "
#define IDS_OFFLINE 9
#define IDD_GROUP_VIEW 105
#define IDC_GROUP_LIST 1000

#define ID_COPY_ARTICLE 32785
#define ID_RECONNECT 32823
#define ID_NEW_SERVER 32812

#define NEWS_TIMER_ID 1000
