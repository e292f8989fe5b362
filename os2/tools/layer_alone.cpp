// Linked with one library of the window system taken whole and only the libraries below
// it: the link fails when that library names anything of a layer above it.
int main() { return 0; }
