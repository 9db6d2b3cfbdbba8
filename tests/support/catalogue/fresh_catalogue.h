// Each test starts and ends with the catalogue's state as the program has it at start-up,
// so that no test sees what another left. Base is the fixture it adds to.
#pragma once

#include "records/catalogue_state.h"

#include <gtest/gtest.h>

template <class Base = ::testing::Test> class FreshCatalogue : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Reset_Catalogue_State();
    }
    void TearDown() override {
        Reset_Catalogue_State();
        Base::TearDown();
    }
};
