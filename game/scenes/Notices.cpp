/*
 * Defines the notice texts, each listing English, Japanese and Korean in the order of kLanguages,
 * because Translation::In picks a text by its index there.
 */
#include "game/scenes/Notices.h"

namespace game::notices {

const Translation kNotAvailable{
    {"This page is not available yet.", "このページはまだ公開されていません。", "이 페이지는 아직 준비되지 않았습니다."}};
const Translation kCouldNotOpen{
    {"The page could not be opened.", "ページを開けませんでした。", "페이지를 열 수 없습니다."}};
const Translation kRecordingStopped{{"Recording stopped: its file cannot be written.",
                                     "記録を停止しました：ファイルに書き込めません。",
                                     "기록을 멈췄습니다: 파일에 쓸 수 없습니다."}};

}  // namespace game::notices
