// The menu's services on the application object (Korv): its event engine's saves and loads, the
// city map's detail and the application's effect chain.
#pragma once

#include <memory>

#include "screens/frontend/MenuServices.h"

std::unique_ptr<MenuServices> MakeApplicationMenuServices();
