// The control factory asked by layout name, panel id and control id alone:
// the control it makes from a record long enough for any kind, and the
// check of that control's class (or that it makes none).
#pragma once

#include <cstring>
#include <memory>
#include <typeinfo>

#include "UIFixture.h"
#include "ui/UIControlFactory.h"

class UIFactoryTest : public UITest {
protected:
    // The control the factory makes for (layout, panel, id); null when it
    // makes none. A panel the layout lacks is added for the call.
    std::unique_ptr<CUIControlBase> Make(const char* szLayout, DWORD nPanel, DWORD nID) {
        CUIManager* pManager = LoadedManager(szLayout);
        CUIPanel* pPanel = pManager->GetPanel(nPanel);
        if (pPanel == nullptr) pPanel = Panel(nPanel, 0, 0, 640, 480);
        UI_CONTROL_INFO r = ControlRecord(nID, 0, 0, 10, 10);
        memset(r.m_aExtension, 'A', sizeof(r.m_aExtension));
        r.m_nExtensionSize = UI_CONTROL_MAX_EXTENSION;
        return std::unique_ptr<CUIControlBase>(CreateUIControl(pPanel, &r));
    }
    // pType null: the factory makes nothing for the id.
    void ExpectClass(const char* szLayout, DWORD nPanel, DWORD nID, const std::type_info* pType) {
        SCOPED_TRACE(testing::Message() << szLayout << " panel " << nPanel << " id " << nID);
        std::unique_ptr<CUIControlBase> p = Make(szLayout, nPanel, nID);
        if (pType == nullptr) {
            EXPECT_EQ(p.get(), nullptr);
        } else {
            ASSERT_NE(p.get(), nullptr);
            EXPECT_EQ(typeid(*p), *pType) << typeid(*p).name();
        }
    }
};
