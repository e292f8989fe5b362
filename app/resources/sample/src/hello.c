/*
 * Prints one greeting line, its newline supplied by puts, and returns success.
 */
#include <stdio.h>

int main(void) {
  puts("hello from the sample archive");
  return 0;
}
