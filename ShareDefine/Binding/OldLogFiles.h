#pragma once
#include "Platform/DateTime.h"

#include <string>

// Deletes the "*.log" entries of folder whose creation lies more than 7 whole days from now (days is
// not used; 7 is fixed). Answers the number deleted. Nothing is logged.
int DeleteOldLogFiles(const std::string& folder, int days);
// The same against a given current time.
int DeleteOldLogFiles(const std::string& folder, int days, TDateTime now);
