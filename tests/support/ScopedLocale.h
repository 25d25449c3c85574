#pragma once
// The C library's locale for one category as a desktop in another language sets it, for the
// scope only. A test that needs a locale skips when it is not installed (./build.sh test
// generates de_DE.UTF-8 and tr_TR.UTF-8):
//     testsupport::ScopedLocale german(LC_ALL, testsupport::kCommaDecimalLocale);
//     if (!german) GTEST_SKIP() << german.Missing();
#include <clocale>
#include <string>

namespace testsupport {

inline constexpr const char* kCommaDecimalLocale = "de_DE.UTF-8";
inline constexpr const char* kTurkishLocale = "tr_TR.UTF-8";

class ScopedLocale {
public:
    ScopedLocale(int category, const char* name)
        : m_category(category), m_name(name), m_old(std::setlocale(category, nullptr))
    {
        m_set = std::setlocale(category, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(m_category, m_old.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    explicit operator bool() const { return m_set; }
    std::string Missing() const { return "the locale " + m_name + " is not installed (./build.sh test generates it)"; }

private:
    int m_category;
    std::string m_name;
    std::string m_old;
    bool m_set = false;
};

} // namespace testsupport
