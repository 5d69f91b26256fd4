#include <cstdio>

int main()
{
    std::printf("Krel %s\n", KREL_VERSION);
    std::printf("The application window is not built yet.\n");
    return 0;
}
