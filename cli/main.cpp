#include <cstdio>

int main() {
  std::puts("varnolix-cli");
  return 0;
}
