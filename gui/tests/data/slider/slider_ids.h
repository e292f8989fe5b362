// Ids of the slider tests' template.
#pragma once
#define DLG_SLIDER 300
#define IDC_SCALE 301
#define IDC_TWO 302
