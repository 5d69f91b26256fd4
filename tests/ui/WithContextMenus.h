#pragma once

#include "ui/GivenServices.h"

namespace krel::test {

// A test fixture whose repository tabs get the context menus, as the application's do.
template <class Base>
class WithContextMenus : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        giveTabsContextMenus(true);
    }
    void TearDown() override
    {
        giveTabsContextMenus(false);
        Base::TearDown();
    }
};

} // namespace krel::test
