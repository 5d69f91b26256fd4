#pragma once

#include "ContextMenus/ContextMenuInstaller.h"
#include "Window/RepositoryViewExtensions.h"

namespace krel::test {

// A test fixture whose repository tabs get the context menus, as the application's do.
template <class Base>
class WithContextMenus : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        RepositoryViewExtensions::install = installContextMenus;
    }
    void TearDown() override
    {
        RepositoryViewExtensions::install = nullptr;
        Base::TearDown();
    }
};

} // namespace krel::test
