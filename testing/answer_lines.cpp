#include "testing/answer_lines.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace test_support {

namespace {

std::ofstream &Log()
{
    static std::ofstream log;
    return log;
}

} // namespace

void AnswerIntoLogFrom(const char *environmentVariable)
{
    if (const char *path = std::getenv(environmentVariable))
        Log().open(path, std::ios::app);
}

void Say(const std::string &line)
{
    // std::endl: the reader waits for each line while the program runs on.
    if (Log().is_open())
        Log() << line << std::endl;
    else
        std::cout << line << std::endl;
}

} // namespace test_support
