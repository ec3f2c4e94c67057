#include "ui/app/UnitGlobal.h"

std::string PCXFileName;
std::string VersionText;
