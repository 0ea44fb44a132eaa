// Translated texts and the key-map editor of the settings utility.
#include "ConfigFixture.h"

#include "GroupBox.h"
#include "KeymapEditor.h"
#include "Language.h"
#include "MemIniFile.h"
#include "StringGrid.h"

namespace {

TEST(LanguageText, ShortAndLongPartsAndFormatting) {
    EXPECT_EQ(CLanguage::ShortPart("Word|A sentence|more"), "Word");
    // Only the first bar divides; further ones stay in the long part. Without a bar both parts are
    // the whole text.
    EXPECT_EQ(CLanguage::LongPart("Word|A sentence|more"), "A sentence|more");
    EXPECT_EQ(CLanguage::ShortPart("Plain"), "Plain");
    EXPECT_EQ(CLanguage::LongPart("Plain"), "Plain");
    EXPECT_EQ(CLanguage::FormatOne("Key taken from %s.", "Journal"), "Key taken from Journal.");
    // A text from the file cannot ask for more arguments than there are.
    EXPECT_EQ(CLanguage::FormatOne("%s %s %d 100%%", "X"), "X %s %d 100%");
}

TEST_F(CConfigFolder, LanguageFileCaptionsHintsAndMessages) {
    WriteFile("language.ini",
              "[Components]\n"
              "lFrameRate=Bildrate\n"
              "gbCacheOptions=Puffer|Speicher auf der Platte\n"
              "tsGeneral=Allgemein|x\n"
              "CBCHEATS=Schummeln|Konsole an\n"
              "btnOK=Gut\n"
              "rbRes800=800 mal 600\n"
              "noSuchControl=ignored\n"
              "tbDifficulty=not a caption\n"
              "[Config]\nFrmMain=Einstellungen\n"
              "[Strings]\nmsgOn=An\nmsgNoOpenGL=Kein OpenGL\n");
    CFrmMain& form = Form();
    EXPECT_EQ(form.GetCaption(), "Einstellungen");
    // A label value without a bar gets a blank after it, a group box one in front, a page tab one
    // on each side. The tab's text is not split at the bar, so "|x" stays. Key names match in any
    // case: CBCHEATS reaches m_pCbCheats.
    EXPECT_EQ(form.m_pLFrameRate->GetCaption(), "Bildrate ");
    EXPECT_EQ(form.m_pLFrameRate->GetHint(), "Bildrate");
    EXPECT_EQ(form.m_pGbCacheOptions->GetCaption(), " Puffer");
    EXPECT_EQ(form.m_pTsGeneral->GetCaption(), " Allgemein|x ");
    EXPECT_EQ(form.m_pCbCheats->GetCaption(), "Schummeln");
    EXPECT_EQ(form.m_pBtnOK->GetCaption(), "Gut");
    EXPECT_EQ(form.m_pRbRes800->GetCaption(), "800 mal 600");
    EXPECT_EQ(form.m_pTbDifficulty->GetCaption(), "");
    // A control that the file does not mention keeps its built-in text, marked by a star.
    EXPECT_EQ(form.m_pLPathNodes->GetCaption(), "*Path Search Nodes");

    // The info box shows a control's long hint while the mouse is over it.
    form.m_pPcMain->ClickTab(form.m_pTsGameplay);
    CGroupBox* pGroup = form.m_pGbCacheOptions;
    // The point lies 3 pixels inside the lower right corner, where the box itself is under the
    // mouse. The tab has to be clicked first, since controls on a hidden page give no hint.
    form.MouseMoveAt(pGroup->GetFormLeft() + pGroup->GetWidth() - 3, pGroup->GetFormTop() + pGroup->GetHeight() - 3);
    EXPECT_EQ(form.m_pMInfo->GetText(), "Speicher auf der Platte");
    form.MouseMoveAt(form.m_pCbCheats->GetFormLeft() + 2, form.m_pCbCheats->GetFormTop() + 2);
    EXPECT_EQ(form.m_pMInfo->GetText(), "Konsole an");

    form.m_pCbEnable3D->Click();
    EXPECT_EQ(m_lMessages, (std::vector<std::string>{"Kein OpenGL"}));
    EXPECT_EQ(form.m_pMSystemInfo->GetLines()[7], "*Static Animations = An");
    // The summary uses the bare caption where the language adds blanks.
    EXPECT_EQ(form.m_pMSystemInfo->GetLines()[1], "Bildrate  = 30");
}

TEST_F(CConfigFolder, ControlsOnHiddenPagesGetNoHints) {
    WriteFile("language.ini", "[Components]\ngbCacheOptions=Puffer|Speicher\n");
    CFrmMain& form = Form();
    CGroupBox* pGroup = form.m_pGbCacheOptions;
    // The same box as in the test above, but its page has not been opened, so the info box stays
    // empty.
    form.MouseMoveAt(pGroup->GetFormLeft() + 3, pGroup->GetFormTop() + pGroup->GetHeight() - 3);
    EXPECT_EQ(form.m_pMInfo->GetText(), "");
}

// "Config"/"CharSet" gives the window's font its character set: the controls
// show the file's bytes in that set's code page. Without the key the window
// keeps the character set of its design (the system's: UTF-8 here).
TEST_F(CConfigFolder, TheCharSetDecidesHowTheControlsShowTheirTexts) {
    // szBytes goes into the file as it stands; szShown is UTF-8. Under character set 0 the byte E9
    // becomes C3 A9, under 204 the byte CF becomes D0 9F.
    struct {
        const char* szCharSet;  // null: no key
        const char* szBytes;
        const char* szShown;
    } aCases[] = {
        {nullptr, "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"0", "Caf\xE9", "Caf\xC3\xA9"},
        {"204", "\xCF\xF3\xF1\xEA", "\xD0\x9F\xD1\x83\xD1\x81\xD0\xBA"},
        // Shift-JIS: the second byte of the character is '@', which is no
        // markup in the middle of a character.
        {"128", "\x83\x40", "\xE3\x82\xA1"},
        {"not a number", "Caf\xE9", "Caf\xC3\xA9"},  // read as 0
        {"1", "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"0", "x\x81y", "x?y"},  // a byte the code page does not define
    };
    for (const auto& c : aCases) {
        // One text serves as label, hint, tab and key description, so each round covers several
        // ways to the screen. CharSet follows in a section of its own, which is left out for null.
        std::string sFile = std::string("[Components]\nlFrameRate=") + c.szBytes + "|" + c.szBytes +
                            "\ntsGeneral=" + c.szBytes + "\n[Keymap Main]\nInventory=I|" + c.szBytes + "\n";
        if (c.szCharSet != nullptr) sFile += std::string("[Config]\nCharSet=") + c.szCharSet + "\n";
        WriteFile("language.ini", sFile);
        m_pForm.reset();
        CFrmMain& form = Form();
        SCOPED_TRACE(c.szCharSet != nullptr ? c.szCharSet : "(none)");
        // The caption keeps the file's bytes; the conversion happens for display. The value has a
        // bar here, so no blank follows the first part, unlike the plain "Bildrate" earlier.
        EXPECT_EQ(form.m_pLFrameRate->GetCaption(), c.szBytes);
        EXPECT_EQ(form.m_pLFrameRate->GetDisplayedCaption(), c.szShown);
        EXPECT_EQ(form.m_pTsGeneral->GetDisplayedCaption(), std::string(" ") + c.szShown + " ");
        EXPECT_EQ(form.DisplayText(form.GetKeymapEditor()->GetGrid(0)->GetCell(CKeymapEditor::COL_DESCRIPTION, 1)),
                  c.szShown);
    }
    // Markup characters are still doubled after the conversion.
    WriteFile("language.ini", "[Config]\nCharSet=0\n[Components]\nbtnOK=&Gut @\xE9\n");
    m_pForm.reset();
    // "&" and "@" are markup and are doubled to show as characters. The order matters: in
    // Shift-JIS the byte 40 can be the second half of a character, and doubling it before the
    // conversion would break the pair.
    EXPECT_EQ(Form().m_pBtnOK->GetDisplayedCaption(), "&&Gut @@\xC3\xA9");
}

// The file is read once: a language file of many rows starts the window in
// time linear in them. What the window shows is the file as it was then.
TEST_F(CConfigFolder, TheLanguageFileIsReadOnce) {
    WriteFile("language.ini", "[Config]\nKeymap Main=First\n[Keymap Main]\nInventory=I|Bag\n");
    CLanguage language;
    CForm form("FrmMain", 100, 100);
    language.Apply(m_sFolder + "language.ini", form);
    // Overwrites the file after Apply, so the answers below can only come from what was kept in
    // memory. Neither "Second" nor Map may appear.
    WriteFile("language.ini", "[Config]\nKeymap Main=Second\n[Keymap Main]\nMap=M|Map\n");
    EXPECT_EQ(language.ConfigText("Keymap Main", ""), "First");
    auto lEntries = language.ReadSection("Keymap Main");
    ASSERT_EQ(lEntries.size(), 1u);
    EXPECT_EQ(lEntries[0].first, "Inventory");
    EXPECT_EQ(lEntries[0].second, "I|Bag");
}

// Read at once or key by key, a file gives the same answers.
TEST_F(CConfigFolder, AFileReadOnceAnswersAsTheKeyByKeyReader) {
    // The lines are cases where two readers could easily differ: a key repeated in other case, a
    // quoted value, lines lacking a key or an equals sign, and sections that return under another
    // spelling.
    WriteFile("test.ini",
              "; comment\n[A]\n  Key One = \"quoted value\"  \nkey one=second\nEmpty=\nNum=42\nBad=4x\n"
              "no equals sign\n=no key\n[ a ]\nLater=1\n[B]\nx=1\n[b]\ny=2\n");
    CIniFile cByKey(m_sFolder + "test.ini");
    CMemIniFile cOnce(m_sFolder + "test.ini");
    struct {
        const char* szSection;
        const char* szKey;
    } aLookups[] = {{"A", "Key One"}, {"a", "KEY ONE"}, {" A ", "key one"}, {"A", "Empty"},
                    {"A", "Num"},     {"A", "Bad"},     {"A", "Later"},     {"B", "x"},
                    {"B", "y"},       {"C", "x"},       {"A", "missing"},   {"A", "no equals sign"}};
    for (const auto& l : aLookups) {
        SCOPED_TRACE(std::string(l.szSection) + "/" + l.szKey);
        // CIniFile is the yardstick, so no expected values are written out. The fallback ends in
        // two blanks to check that both readers treat it alike.
        EXPECT_EQ(cOnce.ReadString(l.szSection, l.szKey, "dflt  "), cByKey.ReadString(l.szSection, l.szKey, "dflt  "));
        EXPECT_EQ(cOnce.ReadInteger(l.szSection, l.szKey, -1), cByKey.ReadInteger(l.szSection, l.szKey, -1));
        EXPECT_EQ(cOnce.ValueExists(l.szSection, l.szKey), cByKey.ValueExists(l.szSection, l.szKey));
    }
    for (const char* szSection : {"A", "b", "C"}) {
        EXPECT_EQ(cOnce.ReadSection(szSection), cByKey.ReadSection(szSection)) << szSection;
    }
    std::string sLong(3000, 'v');
    WriteFile("test.ini", "[A]\nk=" + sLong + "\n");
    // Of the 3000 characters the first 2047 are returned and the other 953 dropped.
    EXPECT_EQ(CMemIniFile(m_sFolder + "test.ini").ReadString("A", "k", ""), sLong.substr(0, 2047));
    EXPECT_EQ(CMemIniFile(m_sFolder + "missing.ini").ReadSection("A"), std::vector<std::string>());
}

// The sample data's language file gives every control with a caption its
// text: no built-in placeholder is left, and every key names a control.
TEST_F(CConfigFolder, TheSampleLanguageFileTranslatesEveryCaption) {
    // QV_SOURCE_DIR must be a string literal defined by the build, since it is joined to the path
    // at compile time. Binary mode keeps the line ends as stored.
    std::ifstream cSample(QV_SOURCE_DIR "/data/language.ini", std::ios::binary);
    std::stringstream cText;
    cText << cSample.rdbuf();
    WriteFile("language.ini", cText.str());
    CFrmMain& form = Form();
    EXPECT_EQ(form.GetCaption(), "Quorvel Settings");
    for (CControl* pControl : form.GetControls()) {
        // A control without a caption yields an empty string here and passes.
        EXPECT_NE(pControl->GetCaption().substr(0, 1), "*") << pControl->GetName();
    }
    for (const std::string& sKey : CIniFile(m_sFolder + "language.ini").ReadSection("Components")) {
        EXPECT_NE(form.FindControl(sKey), nullptr) << sKey;
    }
    for (int i = 0; i < CKeymapEditor::CATEGORY_COUNT; i++) {
        EXPECT_NE(form.GetKeymapEditor()->GetCategoryList()->GetItems()[static_cast<size_t>(i)].substr(0, 1), "*");
        // Row 0 holds the headings, so every category needs at least one action.
        EXPECT_GT(form.GetKeymapEditor()->GetGrid(i)->GetRowCount(), 1) << i;
    }
    EXPECT_EQ(form.GetKeymapEditor()->GetGrid(0)->GetCell(0, 0), "Function");
}

class CKeymapFolder : public CConfigFolder {
protected:
    void SetUp() override {
        CConfigFolder::SetUp();
        // A value is default key, bar, description. An empty value, as for Skipped, lists nothing;
        // an empty part before the bar, as for Sleep, lists an action that has no default.
        WriteFile("language.ini",
                  "[Config]\nKeymap Main=Haupt\n"
                  "[Strings]\nFunction=Aktion\nmsgHotkeyChanged=Taste von %s genommen\n"
                  "[Keymap Main]\n"
                  "Inventory=I|Inventory\n"
                  "Journal=J|Journal\n"
                  "Map=M\n"
                  "Options=O|Same\n"
                  "Quick Save=Q|Same\n"
                  "Skipped=\n"
                  "[Keymap Wizard Spells]\n"
                  "Cast Wizard Spell: Sleep=|Sleep\n");
        // "Keymap" holds the keys for "Keymap Main", and "Wizard Spells" those for "Keymap Wizard
        // Spells". Map has no line here, so it starts without a key; Unlisted is unknown to the
        // language file.
        WriteFile("keymap.ini",
                  "[Keymap]\nInventory=i\nJournal=;\nOptions=Z\nQuick Save=A\nUnlisted=K\n"
                  "[Wizard Spells]\nCast Wizard Spell: Sleep=J\n");
    }

    CKeymapEditor& Editor() { return *Form().GetKeymapEditor(); }

    // The search starts below the heading row. KeyOf and Select pass the result straight on, so
    // they must be given a listed action.
    int RowOf(CStringGrid* pGrid, const std::string& sAction) {
        for (int nRow = 1; nRow < pGrid->GetRowCount(); nRow++) {
            if (pGrid->GetCell(CKeymapEditor::COL_ACTION, nRow) == sAction) {
                return nRow;
            }
        }
        return -1;
    }

    std::string KeyOf(int nGrid, const std::string& sAction) {
        CStringGrid* pGrid = Editor().GetGrid(nGrid);
        return pGrid->GetCell(CKeymapEditor::COL_KEY, RowOf(pGrid, sAction));
    }

    void Select(int nGrid, const std::string& sAction) {
        // The click makes this grid the current one, on which ChangeKey and ResetKey work; the row
        // set next decides which action they change.
        Editor().GetCategoryList()->ClickItem(nGrid);
        Editor().GetGrid(nGrid)->SetRow(RowOf(Editor().GetGrid(nGrid), sAction));
    }
};

TEST_F(CKeymapFolder, GridsHoldTheListedActionsSorted) {
    CStringGrid* pMain = Editor().GetGrid(0);
    EXPECT_EQ(Editor().GetCategoryList()->GetItems()[0], "Haupt");
    EXPECT_EQ(Editor().GetCategoryList()->GetItems()[1], "*Miscellaneous");
    EXPECT_EQ(pMain->GetCell(0, 0), "Aktion");
    EXPECT_EQ(pMain->GetCell(1, 0), "*Key");
    ASSERT_EQ(pMain->GetRowCount(), 6);
    // Rows run by description: Inventory, Journal, M, Same, Same. Of the two equal ones, the row
    // with key A stands before the one with Z. Together with the headings that makes six rows.
    const char* const apszOrder[] = {"Inventory", "Journal", "Map", "Quick Save", "Options"};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(pMain->GetCell(CKeymapEditor::COL_ACTION, i + 1), apszOrder[i]);
    }
    // Keys are upper-cased; what is not a letter is shown as it is.
    EXPECT_EQ(KeyOf(0, "Inventory"), "I");
    EXPECT_EQ(KeyOf(0, "Journal"), ";");
    EXPECT_EQ(KeyOf(0, "Map"), "");
    // A value without a bar is description and default key at once.
    EXPECT_EQ(pMain->GetCell(CKeymapEditor::COL_DESCRIPTION, RowOf(pMain, "Map")), "M");
    EXPECT_EQ(pMain->GetCell(CKeymapEditor::COL_DEFAULT, RowOf(pMain, "Map")), "M");
    EXPECT_EQ(Editor().GetGrid(1)->GetRowCount(), 1);
}

TEST_F(CKeymapFolder, TypedLetterTakesTheKeyFromAnotherCategory) {
    Select(0, "Map");
    Editor().GetCurrentGrid()->DblClick();
    ASSERT_TRUE(Editor().GetCurrentGrid()->IsEditing());
    Editor().GetCurrentGrid()->PressKey('j');
    EXPECT_FALSE(Editor().GetCurrentGrid()->IsEditing());
    EXPECT_EQ(KeyOf(0, "Map"), "J");
    // A key belongs to one action across all categories: Sleep held J in grid 5 and loses it to
    // Map. The message names the description, not the action.
    EXPECT_EQ(KeyOf(5, "Cast Wizard Spell: Sleep"), "");
    EXPECT_EQ(Form().m_pMInfo->GetText(), "Taste von Sleep genommen");
}

TEST_F(CKeymapFolder, TypedNonLetterLeavesNoKeyAndNoMessage) {
    Select(0, "Inventory");
    Editor().ChangeKey();
    Editor().GetCurrentGrid()->PressKey('5');
    EXPECT_EQ(KeyOf(0, "Inventory"), "");
    EXPECT_EQ(Form().m_pMInfo->GetText(), "");
    // Outside editing mode a key press changes nothing.
    Editor().GetCurrentGrid()->PressKey('x');
    EXPECT_EQ(KeyOf(0, "Inventory"), "");
}

TEST_F(CKeymapFolder, ResetGivesTheDefaultAndTakesItFromItsHolder) {
    Select(0, "Quick Save");
    Editor().ChangeKey();
    Editor().GetCurrentGrid()->PressKey('i');
    EXPECT_EQ(KeyOf(0, "Inventory"), "");
    Select(0, "Inventory");
    // Resetting follows the same rule as typing: Inventory regains I, so Quick Save, described as
    // "Same", is left without a key.
    Editor().ResetKey();
    EXPECT_EQ(KeyOf(0, "Inventory"), "I");
    EXPECT_EQ(KeyOf(0, "Quick Save"), "");
    EXPECT_EQ(Form().m_pMInfo->GetText(), "Taste von Same genommen");
}

TEST_F(CKeymapFolder, ResetAllOnlyAfterYes) {
    // No answer has been set yet, so the question does not count as confirmed and Options keeps Z.
    Editor().ResetAllKeys();
    EXPECT_EQ(KeyOf(0, "Options"), "Z");
    m_lAnswers = {MODAL_RESULT_YES};
    Editor().ResetAllKeys();
    EXPECT_EQ(KeyOf(0, "Options"), "O");
    EXPECT_EQ(KeyOf(0, "Map"), "M");
    // Sleep has no default, so the reset takes away the J that keymap.ini had given it.
    EXPECT_EQ(KeyOf(5, "Cast Wizard Spell: Sleep"), "");
    EXPECT_EQ(m_lMessages, (std::vector<std::string>{"msgHotkeyReset", "msgHotkeyReset"}));
}

TEST_F(CKeymapFolder, SaveWritesListedActionsAndLeavesOthers) {
    Form().m_pBtnOK->Click();
    CIniFile keymap(m_sFolder + "keymap.ini");
    EXPECT_EQ(keymap.ReadString("Keymap", "Inventory", "(missing)"), "I");
    EXPECT_EQ(keymap.ReadString("Keymap", "Map", "(missing)"), "");
    // Map has no key, yet its line is written with an empty value. Skipped has no row in the grid
    // and so gets no line.
    EXPECT_TRUE(keymap.ValueExists("Keymap", "Map"));
    EXPECT_EQ(keymap.ReadString("Keymap", "Unlisted", "(missing)"), "K");
    EXPECT_FALSE(keymap.ValueExists("Keymap", "Skipped"));
    EXPECT_EQ(keymap.ReadString("Wizard Spells", "Cast Wizard Spell: Sleep", "(missing)"), "J");
}

}  // namespace
