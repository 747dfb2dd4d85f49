/*
 * Program entry: hands argc and argv to startLentaro and returns its exit code.
 */
#include "program/start_lentaro.h"

int main(int argc, char** argv)
{
    return lentaro::startLentaro(argc, argv);
}
