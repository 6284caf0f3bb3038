// slg-devserver: the local game services as a program (see DevServerCommandLine).
#include "devserver/DevServerCommandLine.h"

int main(int argc, char** argv) {
    return slg::devserver::DevServerCommandLine::Main(argc, argv);
}
