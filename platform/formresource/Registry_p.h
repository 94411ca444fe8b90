// The registries of the form resource format: the classes a resource's "class" names,
// and the resource text of each form class. Built on first use, so registrations from
// static initialisers of other units find them ready.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Classes.h"

namespace platform::formresource {

// The same type as FormReader.h's TComponentFactory.
using TClassMap = std::map<std::string, std::function<TComponent*(TComponent* Owner)>, std::less<>>;

// Starts with the platform's standard classes.
TClassMap& Classes();
std::map<std::string, std::string, std::less<>>& Resources();

}  // namespace platform::formresource
