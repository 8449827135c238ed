#pragma once
// The window's pages and controls as designed, one row each.

#include <QRect>

namespace table {

struct TopPage {
    const char* sheet;
    const char8_t* caption;
    const char* pageControl;
    int firstSubPage;  // 0 old formula, 1 new formula
};

inline constexpr TopPage kTopPages[] = {
    {"TabSheet1", u8"调节阀Cv/Kv值流量系数(液体)", "PageControl1", 0},
    {"TabSheet2", u8"调节阀Cv/Kv值流量系数(气体)", "PageControl2", 0},
    {"TabSheet3", u8"调节阀蒸汽介质Cv值(饱和蒸气)", "PageControl3", 1},
    {"TabSheet4", u8"调节阀蒸汽介质Cv值(过热蒸气)", "PageControl4", 0},
};

struct CalcPage {
    const char* sheet;
    const char8_t* caption;
    const char* pageControl;
    int index;  // tab position in its page control
    const char* groupBox;
    const char8_t* groupTitle;
    const char* image;
    QRect imagePlace;
    const char* code;
    // Focus order after the two tab rows: result, button, input fields.
    const char* tabOrder[9];
};

inline constexpr CalcPage kCalcPages[] = {
    {"TabSheet5", u8"KV流量系数计算（液体)--老公式", "PageControl1", 0, "GroupBox2", u8"老公式", "Image1",
        QRect(126, 32, 433, 89), "olkv",
        {"edit_olkv_result", "Btn_olkv", "edit_olkv_p2", "edit_olkv_r", "edit_olkv_q", "edit_olkv_p1"}},
    {"TabSheet6", u8"KV流量系数计算（液体)--新公式", "PageControl1", 1, "GroupBox1", u8"新公式", "Image2",
        QRect(126, 32, 433, 145), "nlkv",
        {"edit_nlkv_result", "Btn_nlkv", "edit_nlkv_p2", "edit_nlkv_r", "edit_nlkv_q", "edit_nlkv_p1", "edit_nlkv_fl",
            "edit_nlkv_pc", "edit_nlkv_pv"}},
    {"TabSheet7", u8"KV流量系数计算（气体)--老公式", "PageControl2", 0, "GroupBox3", u8"老公式", "Image3",
        QRect(126, 32, 433, 176), "oqkv",
        {"edit_oqkv_result", "Btn_oqkv", "edit_oqkv_p2", "edit_oqkv_rn", "edit_oqkv_qn", "edit_oqkv_p1",
            "edit_oqkv_t"}},
    {"TabSheet8", u8"KV流量系数计算（气体)--新公式", "PageControl2", 1, "GroupBox4", u8"新公式", "Image4",
        QRect(126, 21, 433, 164), "nqkv",
        {"edit_nqkv_result", "Btn_nqkv", "edit_nqkv_p2", "edit_nqkv_rn", "edit_nqkv_qn", "edit_nqkv_p1", "edit_nqkv_fl",
            "edit_nqkv_t"}},
    {"TabSheet9", u8"调节阀蒸汽介质Cv值(饱和蒸气)--老公式", "PageControl3", 0, "GroupBox5", u8"老公式", "Image5",
        QRect(126, 31, 433, 156), "obhqt",
        {"edit_obhqt_result", "Btn_obhqt", "edit_obhqt_p2", "edit_obhqt_gs", "edit_obhqt_p1"}},
    {"TabSheet10", u8"调节阀蒸汽介质Cv值（饱和蒸气)--新公式", "PageControl3", 1, "GroupBox6", u8"新公式", "Image6",
        QRect(126, 29, 433, 148), "nbhqt",
        {"edit_nbhqt_result", "Btn_nbhqt", "edit_nbhqt_p2", "edit_nbhqt_gs", "edit_nbhqt_p1", "edit_nbhqt_fl"}},
    {"TabSheet11", u8"调节阀蒸汽介质Cv值(过热蒸气)--老公式", "PageControl4", 0, "GroupBox7", u8"老公式", "Image7",
        QRect(126, 29, 433, 152), "ogrqt",
        {"edit_ogrqt_result", "Btn_ogrqt", "edit_ogrqt_gs", "edit_ogrqt_p1", "edit_ogrqt_p2", "edit_ogrqt_tsh"}},
    {"TabSheet12", u8"调节阀蒸汽介质Cv值(过热蒸气)-新公式", "PageControl4", 1, "GroupBox8", u8"新公式", "Image8",
        QRect(126, 26, 433, 152), "ngrqt",
        {"edit_ngrqt_result", "Btn_ngrqt", "edit_ngrqt_fl", "edit_ngrqt_gs", "edit_ngrqt_p1", "edit_ngrqt_p2",
            "edit_ngrqt_tsh"}},
};

enum class Kind { Field, Button, UnitLabel, SectionLabel };

// Places are relative to the page's group box. A unit label's size is
// its text's, so its row gives only the top left corner.
struct Control {
    const char* name;
    Kind kind;
    const char* sheet;
    QRect place;
    const char8_t* text;  // a field's label, a button's caption, a label's text
};

inline constexpr Control kControls[] = {
    {"edit_olkv_result", Kind::Field, "TabSheet5", QRect(450, 305, 121, 21), u8"执行结果："},
    {"Btn_olkv", Kind::Button, "TabSheet5", QRect(490, 272, 81, 25), u8"开始计算"},
    {"edit_olkv_p2", Kind::Field, "TabSheet5", QRect(449, 238, 121, 21), u8"P2(阀后压力)："},
    {"edit_olkv_r", Kind::Field, "TabSheet5", QRect(449, 214, 121, 21), u8" r(液体重度)："},
    {"edit_olkv_q", Kind::Field, "TabSheet5", QRect(182, 216, 121, 21), u8" Q(液体流量)："},
    {"edit_olkv_p1", Kind::Field, "TabSheet5", QRect(182, 240, 121, 21), u8"P1(阀前压力)："},
    {"Label1", Kind::UnitLabel, "TabSheet5", QRect(581, 242, 0, 0), u8"kpa"},
    {"Label2", Kind::UnitLabel, "TabSheet5", QRect(581, 218, 0, 0), u8"g/cm3"},
    {"Label3", Kind::UnitLabel, "TabSheet5", QRect(309, 218, 0, 0), u8"m3/h"},
    {"Label4", Kind::UnitLabel, "TabSheet5", QRect(310, 242, 0, 0), u8"kpa"},
    {"Label6", Kind::SectionLabel, "TabSheet5", QRect(110, 16, 83, 13), u8">>计算依据"},
    {"Label5", Kind::SectionLabel, "TabSheet5", QRect(110, 188, 91, 13), u8">>执行计算"},
    {"edit_nlkv_result", Kind::Field, "TabSheet6", QRect(450, 321, 121, 21), u8"执行结果："},
    {"Btn_nlkv", Kind::Button, "TabSheet6", QRect(490, 288, 81, 25), u8"开始计算"},
    {"edit_nlkv_p2", Kind::Field, "TabSheet6", QRect(449, 238, 121, 21), u8"P2(阀后压力)："},
    {"edit_nlkv_r", Kind::Field, "TabSheet6", QRect(449, 214, 121, 21), u8" r(液体重度)："},
    {"edit_nlkv_q", Kind::Field, "TabSheet6", QRect(182, 216, 121, 21), u8" Q(液体流量)："},
    {"edit_nlkv_p1", Kind::Field, "TabSheet6", QRect(182, 240, 121, 21), u8"P1(阀前压力)："},
    {"edit_nlkv_fl", Kind::Field, "TabSheet6", QRect(182, 264, 121, 21), u8"FL(压力恢复系数)："},
    {"edit_nlkv_pc", Kind::Field, "TabSheet6", QRect(449, 262, 121, 21), u8"Pc(临界压力)："},
    {"edit_nlkv_pv", Kind::Field, "TabSheet6", QRect(182, 290, 121, 21), u8" Pv(饱和蒸气压)："},
    {"Label7", Kind::UnitLabel, "TabSheet6", QRect(581, 242, 0, 0), u8"kpa"},
    {"Label8", Kind::UnitLabel, "TabSheet6", QRect(581, 218, 0, 0), u8"g/cm3"},
    {"Label9", Kind::UnitLabel, "TabSheet6", QRect(309, 218, 0, 0), u8"m3/h"},
    {"Label10", Kind::UnitLabel, "TabSheet6", QRect(310, 242, 0, 0), u8"kpa"},
    {"Label14", Kind::UnitLabel, "TabSheet6", QRect(581, 266, 0, 0), u8"kpa"},
    {"Label15", Kind::UnitLabel, "TabSheet6", QRect(309, 292, 0, 0), u8"kpa"},
    {"Label12", Kind::SectionLabel, "TabSheet6", QRect(110, 16, 83, 13), u8">>计算依据"},
    {"Label11", Kind::SectionLabel, "TabSheet6", QRect(110, 188, 91, 13), u8">>执行计算"},
    {"edit_oqkv_result", Kind::Field, "TabSheet7", QRect(450, 329, 121, 21), u8"执行结果："},
    {"Btn_oqkv", Kind::Button, "TabSheet7", QRect(490, 288, 81, 25), u8"开始计算"},
    {"edit_oqkv_p2", Kind::Field, "TabSheet7", QRect(449, 262, 121, 21), u8"P2(阀后压力)："},
    {"edit_oqkv_rn", Kind::Field, "TabSheet7", QRect(449, 238, 121, 21), u8"rn(气体重度)："},
    {"edit_oqkv_qn", Kind::Field, "TabSheet7", QRect(182, 240, 121, 21), u8"Qn(气体流量)："},
    {"edit_oqkv_p1", Kind::Field, "TabSheet7", QRect(182, 264, 121, 21), u8" P1(阀前压力)："},
    {"edit_oqkv_t", Kind::Field, "TabSheet7", QRect(182, 288, 121, 21), u8"t(气体温度)："},
    {"Label13", Kind::UnitLabel, "TabSheet7", QRect(581, 266, 0, 0), u8"kpa"},
    {"Label16", Kind::UnitLabel, "TabSheet7", QRect(581, 242, 0, 0), u8"g/L"},
    {"Label17", Kind::UnitLabel, "TabSheet7", QRect(309, 242, 0, 0), u8"m3/h"},
    {"Label18", Kind::UnitLabel, "TabSheet7", QRect(309, 266, 0, 0), u8"kpa"},
    {"Label57", Kind::UnitLabel, "TabSheet7", QRect(309, 290, 0, 0), u8" ℃"},
    {"Label20", Kind::SectionLabel, "TabSheet7", QRect(110, 16, 83, 13), u8">>计算依据"},
    {"Label19", Kind::SectionLabel, "TabSheet7", QRect(110, 220, 91, 13), u8">>执行计算"},
    {"edit_nqkv_result", Kind::Field, "TabSheet8", QRect(450, 321, 121, 21), u8"执行结果："},
    {"Btn_nqkv", Kind::Button, "TabSheet8", QRect(490, 288, 81, 25), u8"开始计算"},
    {"edit_nqkv_p2", Kind::Field, "TabSheet8", QRect(449, 238, 121, 21), u8"P2(阀后压力)："},
    {"edit_nqkv_rn", Kind::Field, "TabSheet8", QRect(449, 214, 121, 21), u8"rn(气体重度)："},
    {"edit_nqkv_qn", Kind::Field, "TabSheet8", QRect(182, 216, 121, 21), u8"Qn(气体流量)："},
    {"edit_nqkv_p1", Kind::Field, "TabSheet8", QRect(182, 240, 121, 21), u8"P1(阀前压力)： "},
    {"edit_nqkv_fl", Kind::Field, "TabSheet8", QRect(182, 264, 121, 21), u8"FL(压力恢复系数)：  "},
    {"edit_nqkv_t", Kind::Field, "TabSheet8", QRect(449, 262, 121, 21), u8"t气体温度："},
    {"Label21", Kind::UnitLabel, "TabSheet8", QRect(581, 242, 0, 0), u8"kpa"},
    {"Label22", Kind::UnitLabel, "TabSheet8", QRect(581, 218, 0, 0), u8"g/L"},
    {"Label23", Kind::UnitLabel, "TabSheet8", QRect(309, 218, 0, 0), u8"m3/h"},
    {"Label24", Kind::UnitLabel, "TabSheet8", QRect(310, 242, 0, 0), u8"kpa"},
    {"Label27", Kind::UnitLabel, "TabSheet8", QRect(581, 266, 0, 0), u8" ℃"},
    {"Label26", Kind::SectionLabel, "TabSheet8", QRect(110, 11, 83, 13), u8">>计算依据"},
    {"Label25", Kind::SectionLabel, "TabSheet8", QRect(110, 188, 91, 13), u8">>执行计算"},
    {"edit_obhqt_result", Kind::Field, "TabSheet9", QRect(450, 305, 121, 21), u8"执行结果："},
    {"Btn_obhqt", Kind::Button, "TabSheet9", QRect(490, 272, 81, 25), u8"开始计算"},
    {"edit_obhqt_p2", Kind::Field, "TabSheet9", QRect(449, 238, 121, 21), u8"P2(阀后压力)："},
    {"edit_obhqt_gs", Kind::Field, "TabSheet9", QRect(182, 216, 121, 21), u8" Gs(气体流量)："},
    {"edit_obhqt_p1", Kind::Field, "TabSheet9", QRect(182, 240, 121, 21), u8"P1(阀前压力)："},
    {"Label29", Kind::UnitLabel, "TabSheet9", QRect(581, 242, 0, 0), u8"kpa"},
    {"Label31", Kind::UnitLabel, "TabSheet9", QRect(309, 218, 0, 0), u8"kg/h"},
    {"Label32", Kind::UnitLabel, "TabSheet9", QRect(310, 242, 0, 0), u8"kpa"},
    {"Label34", Kind::SectionLabel, "TabSheet9", QRect(110, 16, 83, 13), u8">>计算依据"},
    {"Label33", Kind::SectionLabel, "TabSheet9", QRect(108, 192, 91, 13), u8">>执行计算"},
    {"edit_nbhqt_result", Kind::Field, "TabSheet10", QRect(450, 305, 121, 21), u8"执行结果："},
    {"Btn_nbhqt", Kind::Button, "TabSheet10", QRect(490, 264, 81, 25), u8"开始计算"},
    {"edit_nbhqt_p2", Kind::Field, "TabSheet10", QRect(449, 238, 121, 21), u8"P2(阀后压力)："},
    {"edit_nbhqt_gs", Kind::Field, "TabSheet10", QRect(182, 216, 121, 21), u8" Gs(气体流量)："},
    {"edit_nbhqt_p1", Kind::Field, "TabSheet10", QRect(182, 240, 121, 21), u8"P1(阀前压力)："},
    {"edit_nbhqt_fl", Kind::Field, "TabSheet10", QRect(449, 214, 121, 21), u8"FL(压力恢复系数)："},
    {"Label35", Kind::UnitLabel, "TabSheet10", QRect(581, 242, 0, 0), u8"kpa"},
    {"Label37", Kind::UnitLabel, "TabSheet10", QRect(309, 218, 0, 0), u8"kg/h"},
    {"Label38", Kind::UnitLabel, "TabSheet10", QRect(310, 242, 0, 0), u8"kpa"},
    {"Label40", Kind::SectionLabel, "TabSheet10", QRect(110, 16, 83, 13), u8">>计算依据"},
    {"Label39", Kind::SectionLabel, "TabSheet10", QRect(110, 188, 91, 13), u8">>执行计算"},
    {"edit_ogrqt_result", Kind::Field, "TabSheet11", QRect(450, 305, 121, 21), u8"执行结果："},
    {"Btn_ogrqt", Kind::Button, "TabSheet11", QRect(490, 272, 81, 25), u8"开始计算"},
    {"edit_ogrqt_gs", Kind::Field, "TabSheet11", QRect(182, 216, 121, 21), u8"Gs(气体流量)："},
    {"edit_ogrqt_p1", Kind::Field, "TabSheet11", QRect(182, 240, 121, 21), u8"P1(阀前压力)："},
    {"edit_ogrqt_p2", Kind::Field, "TabSheet11", QRect(449, 238, 121, 21), u8"P2(阀后压力)："},
    {"edit_ogrqt_tsh", Kind::Field, "TabSheet11", QRect(449, 214, 121, 21), u8"tsh过热温度："},
    {"Label28", Kind::UnitLabel, "TabSheet11", QRect(309, 218, 0, 0), u8"kg/h"},
    {"Label30", Kind::UnitLabel, "TabSheet11", QRect(310, 242, 0, 0), u8"kpa"},
    {"Label36", Kind::UnitLabel, "TabSheet11", QRect(581, 242, 0, 0), u8"kpa"},
    {"Label41", Kind::UnitLabel, "TabSheet11", QRect(581, 218, 0, 0), u8" ℃"},
    {"Label48", Kind::SectionLabel, "TabSheet11", QRect(110, 16, 83, 13), u8">>计算依据"},
    {"Label47", Kind::SectionLabel, "TabSheet11", QRect(110, 188, 91, 13), u8">>执行计算"},
    {"edit_ngrqt_result", Kind::Field, "TabSheet12", QRect(450, 313, 121, 21), u8"执行结果："},
    {"Btn_ngrqt", Kind::Button, "TabSheet12", QRect(490, 264, 81, 25), u8"开始计算"},
    {"edit_ngrqt_fl", Kind::Field, "TabSheet12", QRect(182, 264, 121, 21), u8"FL(压力恢复系数)："},
    {"edit_ngrqt_gs", Kind::Field, "TabSheet12", QRect(182, 216, 121, 21), u8"Gs(气体流量)："},
    {"edit_ngrqt_p1", Kind::Field, "TabSheet12", QRect(182, 240, 121, 21), u8"P1(阀前压力)："},
    {"edit_ngrqt_p2", Kind::Field, "TabSheet12", QRect(449, 238, 121, 21), u8"P2(阀后压力)："},
    {"edit_ngrqt_tsh", Kind::Field, "TabSheet12", QRect(449, 214, 121, 21), u8"tsh过热温度："},
    {"Label42", Kind::UnitLabel, "TabSheet12", QRect(309, 218, 0, 0), u8"kg/h"},
    {"Label43", Kind::UnitLabel, "TabSheet12", QRect(310, 242, 0, 0), u8"kpa"},
    {"Label44", Kind::UnitLabel, "TabSheet12", QRect(581, 242, 0, 0), u8"kpa"},
    {"Label45", Kind::UnitLabel, "TabSheet12", QRect(581, 218, 0, 0), u8" ℃"},
    {"Label54", Kind::SectionLabel, "TabSheet12", QRect(110, 16, 83, 13), u8">>计算依据"},
    {"Label53", Kind::SectionLabel, "TabSheet12", QRect(110, 188, 91, 13), u8">>执行计算"},
};

}  // namespace table
