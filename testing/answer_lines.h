#pragma once
// The answers of the helper programs, one line each: on standard output, where the test that
// drives the program reads them, or in a log for a program that another one started.

#include <string>

namespace test_support {

// From now on the lines go to the end of the file at the path in that environment variable,
// if it is set.
void AnswerIntoLogFrom(const char *environmentVariable);
void Say(const std::string &line);

} // namespace test_support
