// af-zirud in a web page: the show on the browser host.
#include "platform/hosts/browser/browser.h"
#include "show/dedication.h"
#include "show/show.h"

int main() { platform::runinbrowser(runshow, picturename, dedication); }
