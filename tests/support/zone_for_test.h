#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace korinte::testing {

// This process's time zone, as TZ names it, for the life of the object; the zone before is put
// back at its end.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone) {
        if (const char* was = std::getenv("TZ"))
            was_ = was;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneForTest() {
        if (was_)
            ::setenv("TZ", was_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    std::optional<std::string> was_;
};

} // namespace korinte::testing
