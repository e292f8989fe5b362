// Ids of the slider tests' template.
#pragma once
#define DLG_SLIDER 600
#define IDC_SCALE 601
#define IDC_TWO 602
