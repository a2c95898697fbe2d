/* Resource and control ids, shared by the .rc files and the C++ code.
   Plain #defines: the resource compiler reads this file too. */
#ifndef CARE_RESOURCE_IDS_H
#define CARE_RESOURCE_IDS_H

/* Each panel's template and background: with its row. */
#include "transport/panel_rows.h"

/* Statistics panel: controls. */
#define IDC_STATS_MONEY 1004
#define IDC_STATS_SCORE_BUTTON 1007
#define IDC_STATS_DAYS 1009
/* Statistics panel: pictures. */
#define IDB_SCORE_NORMAL 108
#define IDB_SCORE_PRESSED 109
#define IDB_SCORE_FOCUSED 105
#define IDB_SCORE_FOCUSED_PRESSED 106
#define IDB_SCORE_DISABLED 107
#define IDB_MOOD_0 102
#define IDB_MOOD_1 139
#define IDB_MOOD_2 140
#define IDB_MOOD_3 141
#define IDB_MOOD_4 142
#define IDB_MOOD_5 143
#define IDB_MOOD_6 144
#define IDB_MOOD_7 145
#define IDB_MOOD_8 146
#define IDB_BAR_HEALTH 133
#define IDB_BAR_HAPPINESS 134
#define IDB_BAR_SEXINESS 135
#define IDB_BAR_AMBIENT 136
#define IDB_BAR_HUNGER 147

/* Shop panel. */
#define IDC_SHOP_BUY 1000
#define IDC_SHOP_LIST 1001
#define IDC_SHOP_PRICE 1002
#define IDC_SHOP_DESCRIPTION 1003
#define IDC_SHOP_MONEY 1004
#define IDB_BUY_NORMAL 113
#define IDB_BUY_PRESSED 114
#define IDB_BUY_FOCUSED 110
#define IDB_BUY_FOCUSED_PRESSED 111
#define IDB_BUY_DISABLED 112

/* Owned Items panel. */
#define IDC_OWNED_ITEMS_DESCRIPTION 1003
#define IDC_OWNED_ITEMS_LIST 1006

/* Info Book panel. */
#define IDC_INFO_PREVIOUS 1011
#define IDC_INFO_NEXT 1012
#define IDB_INFO_PAGE_0 192
#define IDB_INFO_PAGE_1 193
#define IDB_NEXT_NORMAL 200
#define IDB_NEXT_PRESSED 201
#define IDB_NEXT_FOCUSED 197
#define IDB_NEXT_FOCUSED_PRESSED 198
#define IDB_NEXT_DISABLED 199
#define IDB_PREVIOUS_NORMAL 205
#define IDB_PREVIOUS_PRESSED 206
#define IDB_PREVIOUS_FOCUSED 202
#define IDB_PREVIOUS_FOCUSED_PRESSED 203
#define IDB_PREVIOUS_DISABLED 204

/* Photo Album panel. */
#define IDC_PHOTO_FRAME 1010
#define IDC_PHOTO_PREVIOUS 1011
#define IDC_PHOTO_NEXT 1012

/* Partner panel: its buttons are the dialog's IDOK and IDCANCEL. */
#define IDB_CANCEL_NORMAL 211
#define IDB_CANCEL_PRESSED 212
#define IDB_OK_PRESSED 213
#define IDB_OK_NORMAL 214

#endif
