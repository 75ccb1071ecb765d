#include "Virelo/shell/VireloMain.h"

int main(int argc, char** argv) {
    return virelo::VireloMain::main(argc, argv);
}
