#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

CTempDir::CTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "torvellan-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

CTempDir::~CTempDir()
{
    std::error_code ignored;    // a folder left behind in /tmp harms no later test
    std::filesystem::remove_all(m_path, ignored);
}
