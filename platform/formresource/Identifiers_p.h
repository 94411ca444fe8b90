// The names of enumerations, sets and colours as form resources spell them, both ways:
// the reader looks a name up, the writer a value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Controls.h"
#include "platform/CustomForm.h"
#include "platform/ExtCtrls.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

namespace platform::formresource {

// Name is borrowed, not copied, and IdentName hands the same pointer out. The tables below use
// string literals, which last for the whole program; a table built at run time must keep its
// strings alive as long as anyone holds a name from it.
struct TIdent {
  const char* Name;
  int32_t Value;
};

// Lets one table type serve every enumeration: the explicit cast accepts scoped enumerations too,
// which do not convert to int32_t by themselves. Being constexpr, it keeps the tables compile-time
// constants.
template <class E>
constexpr TIdent Id(const char* Name, E Value) {
  return TIdent{Name, static_cast<int32_t>(Value)};
}

// These values are written without Id, so brace initialisation checks them: a constant that does
// not fit int32_t fails to compile instead of wrapping. A colour outside the table has no name,
// and IdentName returns null for it.
inline constexpr TIdent kColors[] = {
    {"clBlack", clBlack},           {"clMaroon", clMaroon},
    {"clGreen", clGreen},           {"clNavy", clNavy},
    {"clGray", clGray},             {"clSilver", clSilver},
    {"clRed", clRed},               {"clLime", clLime},
    {"clBlue", clBlue},             {"clYellow", clYellow},
    {"clWhite", clWhite},           {"clNone", clNone},
    {"clScrollBar", clScrollBar},   {"clWindow", clWindow},
    {"clWindowText", clWindowText}, {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},   {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},       {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
    {"clMenu", clMenu},             {"clMenuText", clMenuText},
};

// The order here is the order IdentList shows in messages; lookups depend on it only if two
// entries share a name or a value.
inline constexpr TIdent kAligns[] = {Id("alNone", alNone),   Id("alTop", alTop),       Id("alBottom", alBottom),
                                     Id("alLeft", alLeft),   Id("alRight", alRight),   Id("alClient", alClient),
                                     Id("alCustom", alCustom)};
inline constexpr TIdent kPositions[] = {
    Id("poDesigned", poDesigned),           Id("poDefault", poDefault),
    Id("poDefaultPosOnly", poDefaultPosOnly), Id("poDefaultSizeOnly", poDefaultSizeOnly),
    Id("poScreenCenter", poScreenCenter),   Id("poDesktopCenter", poDesktopCenter),
    Id("poMainFormCenter", poMainFormCenter), Id("poOwnerFormCenter", poOwnerFormCenter)};
// One entry for each single icon. IdentName compares for equality and tests no bits, so a
// combination of icons has to be looked up one member at a time.
inline constexpr TIdent kBorderIcons[] = {Id("biSystemMenu", biSystemMenu), Id("biMinimize", biMinimize),
                                          Id("biMaximize", biMaximize), Id("biHelp", biHelp)};
inline constexpr TIdent kBorderStyles[] = {
    Id("bsNone", TFormBorderStyle::bsNone),       Id("bsSingle", TFormBorderStyle::bsSingle),
    Id("bsSizeable", TFormBorderStyle::bsSizeable), Id("bsDialog", TFormBorderStyle::bsDialog),
    Id("bsToolWindow", TFormBorderStyle::bsToolWindow), Id("bsSizeToolWin", TFormBorderStyle::bsSizeToolWin)};
inline constexpr TIdent kBevels[] = {Id("bvNone", bvNone), Id("bvLowered", bvLowered), Id("bvRaised", bvRaised),
                                     Id("bvSpace", bvSpace)};
inline constexpr TIdent kAlignments[] = {Id("taLeftJustify", taLeftJustify), Id("taRightJustify", taRightJustify),
                                         Id("taCenter", taCenter)};
inline constexpr TIdent kShapes[] = {Id("stRectangle", stRectangle), Id("stSquare", stSquare),
                                     Id("stRoundRect", stRoundRect), Id("stRoundSquare", stRoundSquare),
                                     Id("stEllipse", stEllipse),     Id("stCircle", stCircle)};
inline constexpr TIdent kFontStyles[] = {Id("fsBold", fsBold), Id("fsItalic", fsItalic),
                                         Id("fsUnderline", fsUnderline), Id("fsStrikeOut", fsStrikeOut)};
// Spelled in capitals with underscores, and matched that way: "ansi_charset" is not found.
inline constexpr TIdent kCharsets[] = {{"ANSI_CHARSET", ANSI_CHARSET},
                                       {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                       {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET}};

// The whole name must match, case included. Test the optional itself, not the number in it:
// "ANSI_CHARSET" is found with the value 0, while an unknown name gives nullopt.
std::optional<int32_t> FindIdent(std::span<const TIdent> Table, const std::string& Name);
// The first name of Value in Table, or null.
const char* IdentName(std::span<const TIdent> Table, int32_t Value);
// "a, b, c", for messages.
std::string IdentList(std::span<const TIdent> Table);

}  // namespace platform::formresource
