// Compiled with the core's settings by a test that expects it to fail.
#include <QtWidgets/QLabel>

int probe()
{
    return 0;
}
