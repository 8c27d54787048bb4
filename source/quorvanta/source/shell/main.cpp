#include "QuorvantaMain.h"

int main(int argc, char* argv[])
{
    return QuorvantaMain(argc, argv);
}
