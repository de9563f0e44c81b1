// Components and the stored-layout reader.
#include <gtest/gtest.h>

#include "widget/forms.h"
#include "widget/layout_reader.h"
#include "widget/registration.h"
#include "widget/stdctrls.h"
#include "widget/sysutils.h"

namespace wg {
namespace {

// Records what happens to it, in order.
std::vector<std::string>& Journal() {
  // A function-local static, so probes write to the same list even from destructors run at a
  // scope's end. Tests clear it themselves.
  static std::vector<std::string> journal;
  return journal;
}

// Journals its property sets, its Loaded call and its destruction. peer is not owned and is
// cleared through Notification when the component it names goes away.
class TProbe : public TComponent {
 public:
  explicit TProbe(TComponent* owner) : TComponent(owner) {}
  ~TProbe() override { Journal().push_back("destroy " + Name()); }
  std::string ClassName() const override { return "TProbe"; }
  void Loaded() override {
    TComponent::Loaded();
    // Logging the peer at Loaded time shows whether a reference to a component stored later had
    // already been bound.
    Journal().push_back("loaded " + Name() + " peer=" + (peer ? peer->Name() : "none"));
  }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    // Clearing peer on removal keeps it from pointing at a destroyed component. The
    // FreeNotification call in the Peer setter is what asks for this notice.
    if (op == TOperation::opRemove && c == peer) peer = nullptr;
  }
  TComponent* peer = nullptr;
};

class TProbeRoot : public TComponent {
 public:
  explicit TProbeRoot(TComponent* owner) : TComponent(owner) {}
  std::string ClassName() const override { return "TProbeRoot"; }
  void Loaded() override {
    TComponent::Loaded();
    Journal().push_back("loaded root");
  }
};

// Called by each test. Besides the widget classes it registers both probe classes. Word logs its
// value and whether the probe was loading; Peer binds to the named component.
void RegisterProbes() {
  RegisterWidgetClasses();
  RegisterClass("TProbeRoot", "TComponent", [](TComponent* o) { return Make<TProbeRoot>(o); });
  RegisterClass("TProbe", "TComponent", [](TComponent* o) { return Make<TProbe>(o); })
      .Prop<TProbe>(
          "Word",
          [](TProbe& p, const PropertyValue& v) {
            Journal().push_back("set " + p.Name() + ".Word=" + AsString(v, "Word") + (p.IsLoading() ? " loading" : ""));
          })
      .Prop<TProbe>("Peer", [](TProbe& p, const PropertyValue& v) {
        // The reference is resolved through a callback rather than returned, so a name stored
        // later in the layout can still be bound once that component exists.
        ResolveReference(p, AsIdentifier(v, "Peer"), [&p](TComponent* t) {
          p.peer = t;
          p.FreeNotification(t);
        });
      });
}

// Both probes are created and given their properties while loading, then Loaded runs for a, then
// b, then the root last. In 'it''s'#181 the doubled quote stands for one quote and #181 adds µ.
TEST(Layout, CreatesInStoredOrderSetsPropertiesThenCallsLoadedOnceForAll) {
  RegisterProbes();
  Journal().clear();
  {
    TProbeRoot root(nullptr);
    ReadLayout(root,
               "object Root: TProbeRoot\n"
               "  Tag = 7\n"
               "  object a: TProbe\n"
               "    Word = 'one'\n"
               "    Peer = b  // a component stored after this one\n"
               "  end\n"
               "  object b: TProbe\n"
               "    Word = 'it''s'#181\n"
               "  end\n"
               "end\n");
    EXPECT_EQ(root.Tag(), 7);
    ASSERT_EQ(root.ComponentCount(), 2);
    EXPECT_EQ(root.Components(0)->Name(), "a");
    // Tag = 7 does not appear in the journal, since only the TProbe Word setter writes there.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"set a.Word=one loading", "set b.Word=it's\u00B5 loading",
                                                   "loaded a peer=b", "loaded b peer=none", "loaded root"}));
    Journal().clear();
  }
  // The owner destroys what it owns, last first; a follower hears of the end of what it follows.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"destroy b", "destroy a"}));
}

TEST(Layout, ReportsTheLineOfWhatIsWrong) {
  RegisterProbes();
  struct Case {
    const char* text;
    const char* fragment;
  };
  // The last case stores a TLabel for a root that is a TProbeRoot, which the reader rejects.
  for (Case c :
       {Case{"object R: TProbeRoot\n  object a: TNoSuchClass\n  end\nend\n", "line 2: class TNoSuchClass not found"},
        Case{"object R: TProbeRoot\n  object a: TProbe\n\n    Colour = 3\n  end\nend\n",
             "line 4: TProbe has no property Colour"},
        Case{"object R: TProbeRoot\n  object a: TProbe\n    Word = 'open\n  end\nend\n", "line 3: unterminated string"},
        Case{"object R: TProbeRoot\n  object a: TProbe\n    Word = 5\n  end\nend\n",
             "line 3: Invalid property value for Word"},
        Case{"object R: TProbeRoot\n", "'end' was expected"}, Case{"object R: TLabel\nend\n", "is not a TLabel"}}) {
    TProbeRoot root(nullptr);
    try {
      ReadLayout(root, c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

// A single layout covers a quoted string, a $ hex number, bracketed sets on a dotted property,
// enum identifiers, a parenthesised string list holding an empty string, and a child object.
TEST(Layout, ReadsValuesOfEveryKind) {
  RegisterWidgetClasses();
  TForm form(nullptr);
  RegisterEmbeddedData("probe.bin", reinterpret_cast<const std::uint8_t*>("\x01\x02"), 2);
  ReadLayout(form,
             "object F: TForm\n"
             "  Caption = 'Tornavel'\n"
             "  Color = $00F2F2F2\n"
             "  Font.Style = [fsBold, fsItalic]\n"
             "  BorderIcons = [biSystemMenu]\n"
             "  BorderStyle = bsDialog\n"
             "  object m: TMemo\n"
             "    Lines.Strings = (\n"
             "      'first'\n"
             "      ''\n"
             "      'third')\n"
             "    ScrollBars = ssVertical\n"
             "  end\n"
             "end\n");
  EXPECT_EQ(form.Caption(), "Tornavel");
  EXPECT_EQ(form.Color(), 0x00F2F2F2);
  EXPECT_EQ(form.Font().Style(), fsBold | fsItalic);
  EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsDialog);
  auto* memo = dynamic_cast<TMemo*>(form.FindComponent("m"));
  ASSERT_NE(memo, nullptr);
  // A control read as a child object is given the form as its parent.
  EXPECT_EQ(memo->Parent(), &form);
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"first", "", "third"}));
  EXPECT_EQ(memo->ScrollBars(), TScrollStyle::ssVertical);
  // Dotted names are accepted; Glyph is no published property of a memo.
  EXPECT_TRUE(HasPublishedProperty(*memo, "Lines.Strings"));
  EXPECT_TRUE(HasPublishedProperty(*memo, "Caption"));
  EXPECT_FALSE(HasPublishedProperty(*memo, "Glyph"));
}

}  // namespace
}  // namespace wg
