"""Every label of every scene: English, Japanese, Korean.

make_scenes.py writes the English text into the label and the other two into the
label's TextLocalizer, so a label without its three versions cannot be built.
"""

STORY = (
    "You wake on a narrow bed under a sloping roof. The attic study is dark, "
    "the door is bolted from the inside and there is no key in it.\n\n"
    "You remember nothing of the evening. Someone has left the room in order: "
    "four locked boxes, a fogged mirror, a stopped clock.\n\n"
    "Find the way out."
)
STORY_JA = (
    "目を覚ますと、傾いた天井の下の細いベッドの上だった。屋根裏の書斎は暗く、"
    "扉は内側から閂がかけられ、鍵は見当たらない。\n\n"
    "昨夜のことは何も覚えていない。部屋には四つの鍵付きの箱、曇った鏡、止まった時計。\n\n"
    "ここから出る方法を探そう。"
)
STORY_KO = (
    "눈을 떠 보니 기울어진 지붕 아래 좁은 침대 위였다. 다락방 서재는 어둡고, "
    "문은 안쪽에서 빗장이 걸려 있으며 열쇠는 없다.\n\n"
    "어젯밤 일은 아무것도 기억나지 않는다. 방에는 잠긴 상자 네 개, 김이 서린 거울, 멈춘 시계.\n\n"
    "나갈 방법을 찾자."
)

HOWTO = (
    "Tap a spot to look closer. Tap the arrow at the bottom to step back, "
    "the arrows at the sides to turn.\n\n"
    "Tap an item in the bar to select it (a gold frame shows), then tap the spot "
    "where it belongs. Tap the magnifier to look at the selected item; "
    "the arrows turn it, the cross closes it. To use one item on another, "
    "select it and tap the other's part in that view.\n\n"
    "Each box opens with four digits. Save from the menu."
)
HOWTO_JA = (
    "気になる場所をタップすると近づけます。下の矢印で戻り、左右の矢印で向きを変えます。\n\n"
    "アイテム欄のアイテムをタップすると選択され（金の枠）、使いたい場所をタップすると使えます。"
    "虫めがねで選んだアイテムを調べ、矢印で回し、×で閉じます。"
    "アイテム同士を組み合わせるには、調べている画面で別のアイテムを選び、その部分をタップします。\n\n"
    "箱は四桁の数字で開きます。メニューからセーブできます。"
)
HOWTO_KO = (
    "궁금한 곳을 탭하면 가까이 볼 수 있습니다. 아래 화살표로 물러나고, 양옆 화살표로 방향을 바꿉니다.\n\n"
    "아이템 칸의 아이템을 탭하면 선택되고(금색 테두리), 쓸 곳을 탭하면 사용됩니다. "
    "돋보기로 선택한 아이템을 살피고, 화살표로 돌리고, ×로 닫습니다. "
    "아이템끼리 합치려면 살펴보는 화면에서 다른 아이템을 선택하고 그 부분을 탭합니다.\n\n"
    "상자는 네 자리 숫자로 열립니다. 메뉴에서 저장하세요."
)

HINT = (
    "Stuck? Everything in the room is used once, and every code is written "
    "somewhere in the room. Something that fogs, something that is dark, "
    "something that has stopped: each hides a code."
)
HINT_JA = (
    "行き詰まったら：部屋のものはすべて一度は使います。暗証番号はどれも部屋のどこかに書かれています。"
    "曇っているもの、暗いところ、止まっているもの。それぞれに番号が隠れています。"
)
HINT_KO = (
    "막혔나요? 방 안의 물건은 모두 한 번씩 쓰입니다. 비밀번호는 모두 방 어딘가에 적혀 있습니다. "
    "김이 서린 것, 어두운 곳, 멈춘 것. 저마다 번호를 숨기고 있습니다."
)

# key: (English, Japanese, Korean)
LABELS = {
    "story_title": ("Story", "ストーリー", "스토리"),
    "story": (STORY, STORY_JA, STORY_KO),
    "start": ("Start", "はじめる", "시작"),
    "howto_title": ("How to play", "遊び方", "플레이 방법"),
    "howto": (HOWTO, HOWTO_JA, HOWTO_KO),
    "close": ("Close", "閉じる", "닫기"),
    "menu_title": ("Menu", "メニュー", "메뉴"),
    "save": ("Save", "セーブ", "저장"),
    "saved": ("Saved.", "セーブしました。", "저장했습니다."),
    "links": ("Links", "リンク", "링크"),
    "hint": ("Hint", "ヒント", "힌트"),
    "music": ("Music", "音楽", "음악"),
    "links_title": ("Links", "リンク", "링크"),
    "bbs": ("Bulletin board", "掲示板", "게시판"),
    "twitter": ("Twitter", "Twitter", "Twitter"),
    "facebook": ("Facebook", "Facebook", "Facebook"),
    "games": ("More games", "ほかのゲーム", "다른 게임"),
    "hint_title": ("Hint", "ヒント", "힌트"),
    "hint_text": (HINT, HINT_JA, HINT_KO),
    "hint_video": ("Watch the hint video", "ヒント動画を見る", "힌트 영상 보기"),
    "support_video": ("Watch a short ad", "短い広告を見る", "짧은 광고 보기"),
    "music_title": ("Music", "音楽", "음악"),
    "volume": ("Volume", "音量", "음량"),
    "room_words": ("Words on taps", "タップしたときの言葉", "탭할 때 나오는 말"),
    "room_words_about": ("Why a spot refuses, what you took", "調べた所の説明や拾った物の名前",
                         "조사한 곳의 설명과 주운 물건 이름"),
    "switch_on": ("ON", "オン", "켜짐"),
    "switch_off": ("OFF", "オフ", "꺼짐"),
    "no_network": ("No network connection", "ネットワークに接続されていません", "네트워크에 연결되어 있지 않습니다"),
    "quit_question": ("Quit the game?", "ゲームを終了しますか？", "게임을 종료할까요?"),
    "quit_unsaved": ("Your progress since the last save will be lost.", "前回のセーブ以降の進行は失われます。",
                     "마지막 저장 이후의 진행 상황은 사라집니다."),
    "save_and_quit": ("Save and quit", "セーブして終了", "저장하고 종료"),
    "yes": ("Yes", "はい", "예"),
    "no": ("No", "いいえ", "아니요"),
    "loading": ("Loading…", "読み込み中…", "불러오는 중…"),
    # title; the game keeps its name in every language
    "game_name": ("Keyhole", "Keyhole", "Keyhole"),
    "new_game": ("New game", "はじめから", "처음부터"),
    "continue": ("Continue", "つづきから", "이어서"),
    "back_to_room": ("Back to the room", "部屋に戻る", "방으로 돌아가기"),
    "privacy": ("Privacy policy", "プライバシーポリシー", "개인정보 처리방침"),
    "title_sub": ("An attic. A bolted door. Four boxes.", "屋根裏。閂のかかった扉。四つの箱。", "다락방. 빗장 걸린 문. 네 개의 상자."),
    "now_loading": ("Now loading…", "読み込み中…", "불러오는 중…"),
    # ending
    "ending_title": ("You are out.", "脱出成功！", "탈출 성공!"),
    "ending_text": ("The door swings open onto the stairs and the morning.\nThank you for playing.",
                    "扉の向こうには階段と朝の光。\n遊んでくれてありがとう。",
                    "문 너머로 계단과 아침 햇살.\n플레이해 주셔서 감사합니다."),
    "follow": ("Follow us", "フォローする", "팔로우하기"),
    "review": ("Write a review", "レビューを書く", "리뷰 쓰기"),
    "other_games": ("Other games", "ほかのゲーム", "다른 게임"),
    "play_again": ("Play again", "もう一度遊ぶ", "다시 하기"),
    "to_title": ("Back to the title", "タイトルへ", "타이틀로"),
    # consent
    "consent_title": ("Where do you play?", "お住まいの国", "거주 국가"),
    "consent_text": ("Choose your country and tap Select.", "国を選んで「決定」をタップしてください。", "국가를 고르고 '선택'을 탭하세요."),
    "select": ("Select", "決定", "선택"),
    "gdad_text": ("This game shows ads. May we show you ads that are not personalised?",
                  "このゲームは広告を表示します。パーソナライズされていない広告を表示してもよろしいですか？",
                  "이 게임은 광고를 표시합니다. 맞춤형이 아닌 광고를 표시해도 될까요?"),
    "accept": ("Accept", "同意する", "동의"),
    "decline": ("Decline", "同意しない", "거부"),
    "append_text": ("Without your consent the game cannot run. Quit?", "同意いただけない場合はプレイできません。終了しますか？",
                    "동의하지 않으면 플레이할 수 없습니다. 종료할까요?"),
    "quit": ("Quit", "終了", "종료"),
    "back": ("Back", "戻る", "돌아가기"),
    "thanks": ("Thank you!", "ありがとうございます！", "감사합니다!"),
}
