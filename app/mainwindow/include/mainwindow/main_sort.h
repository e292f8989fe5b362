// The sort of the main list by the sort menu's check marks, on a worker thread.
#pragma once

// The worker started by the sort items of the menu: runs MainSort.
void ThdMainSort();
// Sorts ListZipM by the checked order and direction; the order the archiver listed the lines
// in is recorded beside them, so every sort (and "none") starts from that order.
void MainSort();
