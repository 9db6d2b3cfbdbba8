// An environment variable set for the life of an object; what it was before comes back after.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

class EnvironmentOverride {
public:
    EnvironmentOverride(std::string name, const std::string& value) : name(std::move(name)) {
        if (const char* was = std::getenv(this->name.c_str())) {
            had = true;
            previous = was;
        }
        setenv(this->name.c_str(), value.c_str(), 1);
    }
    ~EnvironmentOverride() {
        if (had)
            setenv(name.c_str(), previous.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::string name;
    std::string previous;
    bool had = false;
};
