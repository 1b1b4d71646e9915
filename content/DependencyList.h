#pragma once
// The bundle dependency list of the configuration bundle: "###<bundle>" starts a bundle's
// section, each following non-empty line names one bundle it needs. Lines before the first
// section are logged and skipped; a section named again adds to the first.
#include <map>
#include <string>
#include <vector>

using BundleDependencies = std::map<std::string, std::vector<std::string>>;

BundleDependencies ParseDependencyList(const std::string& text);
