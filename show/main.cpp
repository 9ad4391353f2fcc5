// af-zirud: a memorial show. Arguments and environment are not read.
#include "platform/hosts/stage/desktop.h"
#include "show/show.h"

int main() { return platform::runondesktop(runshow, {picturename}); }
