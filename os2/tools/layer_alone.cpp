// Linked with one library of a layered group (the window system's, the application's)
// taken whole and only the libraries below it: the link fails when that library names
// anything of a library above it.
int main() { return 0; }
