// The six pages of the Settings notebook and the two parameter windows of the programs
// page: their dialog procedures, and what one page does to another's controls.
#pragma once
#include "os2.h"

MRESULT SetNBGenDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT SetNBUnZipDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT SetNBZipDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT SetNBCkOutDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT SetNBPathsDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT SetNBPgmsDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT CustomFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT CustomScanFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The UnZip page's subfolder box and the paths page's use-.Zip-location box exclude each
// other: checking one clears the other's working option and unchecks its box.
void SetNBPathsUncheckZipLocation();
void SetNBUnZipUncheckSubdir();

// Brings the programs page's status line up to date, as its Activate does.
void SetNBPgmsActivate();
