"""The hints of the room: for the progress a player has made, the next step that
makes progress, in three levels a player reveals one by one: a nudge where to
look, what to use, and the answer, with the code where one is needed.

The steps follow the walkthrough of docs/room.md. A step is shown while every flag
it needs is set and none of the flags that mark it done is; the Hint window shows
the first such step. Since each step needs only what earlier steps mark done, the
first step not yet done is always shown: no state of the room is without a hint.

A step's answer is written from its plan, the taps that make it, and the plan is
stored beside the words: the explorer's hint follower taps what the plan names and
nothing else. Plan steps, separated by ";":
  wall N        back to the walls (close a close-up, step back) and turn to wall view N
  close         close the close-up, if one is open
  tap NAME      tap that hotspot
  select N      select item N in the bar (unless it already is)
  look          the magnifier: the close-up of the selected item
  dial B CODE   set box B's wheels to CODE and press its answer button
"""
import captions
import flags
import handlers
import room
import words

WALLS = {
    # Named by what stands on them: the game never shows a compass.
    1: ("the wall with the door", "扉のある壁", "문이 있는 벽"),
    2: ("the wall with the washstand, window and desk", "洗面台と窓と机のある壁", "세면대·창문·책상이 있는 벽"),
    6: ("the wall with the bookshelf and wardrobe", "本棚と洋服だんすのある壁", "책장과 옷장이 있는 벽"),
    8: ("the wall with the bed", "ベッドのある壁", "침대가 있는 벽"),
}

# What a plan's taps are called in the answers.
SPOTS = {
    "v002_washstand": ("the washstand", "洗面台", "세면대"),
    "v013_basket": ("the basket", "かご", "바구니"),
    "v010_cloth": ("the cloth", "布", "천"),
    "v013_mirror": ("the mirror", "鏡", "거울"),
    "v065_glass": ("the fogged glass", "曇った鏡", "김 서린 거울"),
    "v069_glass": ("the glass, close", "鏡に近づく", "거울 가까이"),
    "v013_box1": ("box 1", "箱1", "상자 1"),
    "v033_handle": ("the crank handle", "クランクハンドル", "크랭크 손잡이"),
    "v002_desk": ("the desk", "机", "책상"),
    "v003_drawer": ("the drawer", "引き出し", "서랍"),
    "v004_battery": ("the battery", "電池", "건전지"),
    "v006_bookshelf": ("the bookshelf", "本棚", "책장"),
    "v012_book": ("the thick green book", "緑の厚い本", "초록색 두꺼운 책"),
    "v037_coin": ("the coin", "コイン", "동전"),
    "v012_box": ("the small box", "小箱", "작은 상자"),
    "v026_battery": ("the battery", "電池", "건전지"),
    "v006_wardrobe": ("the wardrobe", "洋服だんす", "옷장"),
    "v077_flashlight": ("the flashlight", "懐中電灯", "손전등"),
    "p10_1_cover": ("the battery cover", "電池のふた", "건전지 덮개"),
    "p10_3_compartment": ("the empty compartment", "空の電池ボックス", "빈 건전지 칸"),
    "p10_1_switch": ("the switch", "スイッチ", "스위치"),
    "v008_nightstand": ("the nightstand", "ナイトテーブル", "협탁"),
    "v009_vase": ("the vase", "花瓶", "꽃병"),
    "v047_key": ("the small key", "小さな鍵", "작은 열쇠"),
    "v009_fountain": ("behind the fountain", "噴水の裏", "분수 뒤"),
    "v045_hand": ("the clock hand", "時計の針", "시곗바늘"),
    "v008_bed": ("the bed", "ベッド", "침대"),
    "v007_box2": ("box 2", "箱2", "상자 2"),
    "v007_under": ("under the bed", "ベッドの下", "침대 밑"),
    "v057_dark": ("the dark", "暗がり", "어둠"),
    "v006_cabinet": ("the low cabinet", "低いキャビネット", "낮은 수납장"),
    "v028_keylock": ("the key lock", "鍵穴", "열쇠 구멍"),
    "v029_socket": ("the square socket", "四角い穴", "네모난 구멍"),
    "v030_key": ("the door key", "扉の鍵", "문 열쇠"),
    "v001_clock": ("the wall clock", "壁掛け時計", "벽시계"),
    "v017_face": ("the clock face", "文字盤", "시계 문자판"),
    "v003_musicbox": ("the music box", "オルゴール", "오르골"),
    "v066_screw": ("the slotted screw", "溝のあるねじ", "홈이 있는 나사"),
    "v003_box3": ("box 3", "箱3", "상자 3"),
    "v072_fuse": ("the fuse", "ヒューズ", "퓨즈"),
    "v001_fusebox": ("the fuse box", "ヒューズボックス", "두꺼비집"),
    "v039_lid": ("its lid", "ふた", "뚜껑"),
    "v001_box4": ("box 4", "箱4", "상자 4"),
    "v075_screwdriver": ("the screwdriver", "ドライバー", "드라이버"),
    "v001_door": ("the door", "扉", "문"),
    "v050_lock": ("the lock", "錠", "자물쇠"),
    "v052_cover": ("the cover's screws", "カバーのねじ", "덮개의 나사"),
    "v053_keyhole": ("the keyhole", "鍵穴", "열쇠 구멍"),
    "v050_handle": ("the handle", "取っ手", "손잡이"),
    "Exit": ("the way out", "出口", "출구"),
}


class Step:
    def __init__(self, key, plan, nudge, use, needs=(), done=()):
        self.key = key
        self.plan = plan
        self.nudge = nudge
        self.use = use
        self.needs = list(needs)
        self.done = list(done)

    def when(self):
        return " ".join([f"f{f}" for f in self.needs] + [f"!f{f}" for f in self.done])


STEPS = [
    Step("cloth", "wall 2; tap v002_washstand; tap v013_basket; tap v010_cloth",
         ("Have a look around the washstand, the one with the mirror.", "鏡のある洗面台のまわりを調べてみよう。", "거울이 있는 세면대 주변을 살펴보자."),
         ("Something soft lies in the basket under the basin.", "洗面台の下のかごに、やわらかいものがある。", "세면대 아래 바구니에 부드러운 것이 있다."),
         done=[flags.Taken(6)]),
    Step("mirror", "wall 2; tap v002_washstand; tap v013_mirror; select 6; tap v065_glass",
         ("The mirror over the washstand is fogged over.", "洗面台の鏡が曇っている。", "세면대 거울에 김이 서려 있다."),
         ("Wipe the mirror with the cloth: select it, then tap the glass.", "布で鏡をふこう。布を選んで鏡をタップ。",
          "천으로 거울을 닦자. 천을 고르고 거울을 탭."),
         needs=[flags.Taken(6)], done=[flags.Item6Used]),
    Step("mirror_code", "wall 2; tap v002_washstand; tap v013_mirror; tap v069_glass",
         ("The wiped mirror is worth a closer look.", "ふいた鏡をもっと近くで見てみよう。", "닦은 거울을 더 가까이 보자."),
         ("Tap the clean glass: something is scratched into it.", "きれいな鏡をタップ。何かが刻まれている。", "깨끗한 거울을 탭. 무언가 새겨져 있다."),
         needs=[flags.Item6Used], done=[flags.View63Reached]),
    Step("box1", "wall 2; tap v002_washstand; tap v013_box1; dial 1 8719; tap v033_handle",
         ("Box 1 sits on the washstand.", "箱1は洗面台の上にある。", "상자 1은 세면대 위에 있다."),
         ("Its code is the four digits scratched into the mirror.", "番号は鏡に刻まれた4桁の数字。", "번호는 거울에 새겨진 네 자리 숫자다."),
         needs=[flags.View63Reached], done=[flags.Taken(5)]),
    Step("battery_drawer", "wall 2; tap v002_desk; tap v003_drawer; tap v004_battery",
         ("The desk by the window has a drawer.", "窓のそばの机には引き出しがある。", "창가 책상에는 서랍이 있다."),
         ("Open the drawer: a battery lies in it.", "引き出しを開けよう。電池が入っている。", "서랍을 열자. 건전지가 들어 있다."),
         done=[flags.Item3PieceA]),
    Step("coin", "wall 6; tap v006_bookshelf; tap v012_book; tap v037_coin",
         ("Look through the bookshelf beside the wardrobe.", "洋服だんすの横の本棚を調べてみよう。", "옷장 옆 책장을 살펴보자."),
         ("One book is thicker than the rest, green with gold bands: it is hollow inside.", "ほかより厚い、金の帯の緑の本。中がくりぬかれている。", "다른 책보다 두꺼운 금색 띠의 초록 책. 속이 비어 있다."),
         done=[flags.Taken(8)]),
    Step("battery_box", "wall 6; tap v006_bookshelf; tap v012_box; tap v026_battery",
         ("The bookshelf holds a small box.", "本棚に小箱がある。", "책장에 작은 상자가 있다."),
         ("Open the small box on the shelf: another battery.", "棚の小箱を開けよう。もう1本の電池がある。", "선반의 작은 상자를 열자. 건전지가 하나 더 있다."),
         done=[flags.Item3PieceB]),
    Step("flashlight", "wall 6; tap v006_wardrobe; tap v077_flashlight",
         ("The tall wardrobe beside the bookshelf opens.", "本棚の横の背の高い洋服だんすは開く。", "책장 옆 키 큰 옷장은 열린다."),
         ("A flashlight lies on the wardrobe's floor.", "洋服だんすの床に懐中電灯がある。", "옷장 바닥에 손전등이 있다."),
         done=[flags.Taken(10)]),
    Step("batteries_in", "close; select 10; look; tap p10_1_cover; select 3; tap p10_3_compartment",
         ("The flashlight has no batteries in it.", "懐中電灯には電池が入っていない。", "손전등에 건전지가 없다."),
         ("Look at the flashlight, open its battery cover and put both batteries in.",
          "懐中電灯を調べ、電池のふたを開けて電池を2本入れよう。", "손전등을 살펴보고 건전지 덮개를 열어 건전지 두 개를 넣자."),
         needs=[flags.Item3PieceA, flags.Item3PieceB, flags.Taken(10)], done=[flags.Item3UsedOnItem10]),
    Step("switch_on", "close; select 10; look; tap p10_1_switch",
         ("The flashlight is ready but dark.", "懐中電灯は準備できたが、まだ暗い。", "손전등은 준비됐지만 아직 어둡다."),
         ("Look at the flashlight and tap its switch.", "懐中電灯を調べてスイッチをタップ。", "손전등을 살펴보고 스위치를 탭."),
         needs=[flags.Item3UsedOnItem10], done=[flags.Item10SecondForm, flags.Box2Open]),
    Step("small_key", "wall 8; tap v008_nightstand; tap v009_vase; tap v047_key",
         ("Look over the nightstand by the bed.", "ベッドのそばのナイトテーブルを調べてみよう。", "침대 옆 협탁을 살펴보자."),
         ("Something lies at the bottom of the vase.", "花瓶の底に何かある。", "꽃병 바닥에 무언가 있다."),
         done=[flags.Taken(4)]),
    Step("clock_hand", "wall 8; tap v008_nightstand; tap v009_fountain; tap v045_hand",
         ("The little fountain on the nightstand hides something.", "ナイトテーブルの小さな噴水が何かを隠している。",
          "협탁 위 작은 분수가 무언가를 숨기고 있다."),
         ("Look behind the fountain, among the pebbles.", "噴水の裏の小石の中を見よう。", "분수 뒤 자갈 사이를 보자."),
         done=[flags.Taken(9)]),
    Step("box2", "wall 8; tap v008_bed; tap v007_box2; dial 2 9658",
         ("Something is written under the bed, where it is too dark to see.", "ベッドの下に何か書いてあるが、暗くて見えない。",
          "침대 밑에 무언가 적혀 있지만 어두워서 보이지 않는다."),
         ("Switch the flashlight on, select it and tap the dark under the bed: the digits open box 2.",
          "懐中電灯をつけて選び、ベッドの下の暗がりをタップ。その数字で箱2が開く。",
          "손전등을 켜서 고르고 침대 밑 어둠을 탭. 그 숫자로 상자 2가 열린다."),
         done=[flags.Box2Open]),
    Step("cabinet_key", "wall 6; tap v006_cabinet; select 4; tap v028_keylock",
         ("The low cabinet beside the wardrobe is locked twice.", "洋服だんすの横の低いキャビネットには鍵が二つある。", "옷장 옆 낮은 수납장에는 잠금장치가 두 개 있다."),
         ("The small key from the vase fits its key lock.", "花瓶の小さな鍵がその鍵穴に合う。", "꽃병의 작은 열쇠가 그 열쇠 구멍에 맞는다."),
         needs=[flags.Taken(4)], done=[flags.Item4Used]),
    Step("cabinet_socket", "wall 6; tap v006_cabinet; select 5; tap v029_socket",
         ("The cabinet still has a square socket shut.", "キャビネットの四角い穴がまだ閉じている。", "수납장의 네모난 구멍이 아직 잠겨 있다."),
         ("Turn the square socket with the crank handle.", "クランクハンドルで四角い穴を回そう。", "크랭크 손잡이로 네모난 구멍을 돌리자."),
         needs=[flags.Item4Used, flags.Taken(5)], done=[flags.Item5Used]),
    Step("door_key", "wall 6; tap v006_cabinet; tap v030_key",
         ("The cabinet stands open.", "キャビネットが開いている。", "수납장이 열려 있다."),
         ("Take the key that lies inside the cabinet.", "キャビネットの中の鍵を取ろう。", "수납장 안의 열쇠를 집자."),
         needs=[flags.Item5Used], done=[flags.Item1Taken]),
    Step("clock", "wall 1; tap v001_clock; select 9; tap v017_face",
         ("The wall clock by the door has stopped.", "扉のそばの壁掛け時計が止まっている。", "문 옆 벽시계가 멈춰 있다."),
         ("Put the clock hand from the fountain on the clock's face.", "噴水の時計の針を文字盤につけよう。", "분수에서 찾은 시곗바늘을 문자판에 끼우자."),
         needs=[flags.Taken(9)], done=[flags.Item9Used]),
    Step("music_box", "wall 2; tap v002_desk; tap v003_musicbox; select 8; tap v066_screw",
         ("The music box on the desk will not open.", "机の上のオルゴールが開かない。", "책상 위 오르골이 열리지 않는다."),
         ("Its screw has a wide slot: turn it with the coin.", "ねじの溝が広い。コインで回そう。", "나사 홈이 넓다. 동전으로 돌리자."),
         needs=[flags.Taken(8)], done=[flags.Item8Used]),
    Step("box3", "wall 2; tap v002_desk; tap v003_box3; dial 3 7129; tap v072_fuse",
         ("Box 3 sits on the desk.", "箱3は机の上にある。", "상자 3은 책상 위에 있다."),
         ("Its code is painted on the bed's slats, under the mattress.", "番号はマットレスの下、ベッドのすのこに書かれている。",
          "번호는 매트리스 아래 침대 널빤지에 칠해져 있다."),
         done=[flags.Taken(7)]),
    Step("fuse", "wall 1; tap v001_fusebox; select 7; tap v039_lid",
         ("The fuse box by the door has no fuse.", "扉のそばのヒューズボックスにヒューズがない。", "문 옆 두꺼비집에 퓨즈가 없다."),
         ("Put the fuse from box 3 into the fuse box.", "箱3のヒューズをヒューズボックスに入れよう。", "상자 3의 퓨즈를 두꺼비집에 넣자."),
         needs=[flags.Taken(7)], done=[flags.Item7Used]),
    Step("box4", "wall 1; tap v001_box4; dial 4 8342; tap v075_screwdriver",
         ("Box 4 under the fuse box has power now.", "ヒューズボックスの下の箱4に電気が来た。", "두꺼비집 아래 상자 4에 전기가 들어왔다."),
         ("Its code comes in two halves: the music box's card and the mended clock's window.",
          "番号は二つに分かれている。オルゴールのカードと、直した時計の小窓。",
          "번호는 두 부분으로 나뉘어 있다. 오르골의 카드와 고친 시계의 작은 창."),
         needs=[flags.Item7Used], done=[flags.Item2Taken]),
    Step("door_cover", "wall 1; tap v001_door; tap v050_lock; select 2; tap v052_cover",
         ("The door's lock is under a screwed cover.", "扉の錠はねじ留めのカバーの下にある。", "문 자물쇠는 나사로 고정된 덮개 아래에 있다."),
         ("Take the cover off with the screwdriver.", "ドライバーでカバーを外そう。", "드라이버로 덮개를 떼자."),
         needs=[flags.Item2Taken], done=[flags.Item2UsedSecondSpot]),
    Step("door_lock", "wall 1; tap v001_door; tap v050_lock; select 1; tap v053_keyhole",
         ("The door's keyhole lies bare.", "扉の鍵穴がむき出しになった。", "문 열쇠 구멍이 드러났다."),
         ("Turn the door key from the cabinet in it.", "キャビネットの扉の鍵を差して回そう。", "수납장에서 찾은 문 열쇠를 꽂아 돌리자."),
         needs=[flags.Item1Taken, flags.Item2UsedSecondSpot], done=[flags.Item1Used]),
    Step("leave", "wall 1; tap v001_door; tap v050_handle; tap Exit",
         ("The door is unlocked.", "扉の鍵が開いた。", "문이 열렸다."),
         ("Open the door by its handle and go out.", "取っ手で扉を開けて外へ出よう。", "손잡이로 문을 열고 밖으로 나가자."),
         needs=[flags.Item1Used]),
]

ANSWER = ("Answer: ", "答え：", "정답: ")
ARROW = " → "
SELECT = ("select the {}", "{}を選ぶ", "{} 선택")
LOOK = ("the magnifier", "虫めがね", "돋보기")
CLOSE = ("close the close-up", "拡大表示を閉じる", "확대 화면 닫기")
DIAL = ("set the wheels to {} and press the button", "数字を{}に合わせてボタンを押す", "숫자를 {}로 맞추고 버튼")
ITEMS_LOWER = {n: (en.lower(), ja, ko) for n, (en, ja, ko) in captions.NAMES.items()}


def parse(plan):
    return [s.split() for s in plan.split(";")]


def answer(step):
    """The third level, written from the plan in the three languages."""
    parts = [[], [], []]
    for words in parse(step.plan):
        op, args = words[0], words[1:]
        if op == "wall":
            say = WALLS[int(args[0])]
        elif op == "tap":
            say = SPOTS[args[0]]
        elif op == "select":
            say = tuple(t.format(n) for t, n in zip(SELECT, ITEMS_LOWER[int(args[0])]))
        elif op == "look":
            say = LOOK
        elif op == "close":
            say = CLOSE
        elif op == "dial":
            say = tuple(t.format(args[1]) for t in DIAL)
        for lang in range(3):
            parts[lang].append(say[lang])
    return tuple(ANSWER[lang] + ARROW.join(parts[lang]) + ("." if lang == 0 else "") for lang in range(3))


def check():
    """Every plan names what the room has, and the steps keep their order: what a
    step needs is marked done by an earlier step, so the first step not done can
    always be shown. Each plan, played on the game's handler tables, does what it
    says and marks its step done."""
    names = {s.name for v in list(room.VIEWS.values()) + list(room.PAGES.values()) for s in v.hotspots}
    done_before = set()
    for step in STEPS:
        for f in step.needs:
            if f not in done_before:
                raise SystemExit(f"hints: {step.key} needs flag {f}, which no earlier step marks done")
        for words in parse(step.plan):
            op, args = words[0], words[1:]
            ok = {"wall": lambda: len(args) == 1 and int(args[0]) in WALLS,
                  "tap": lambda: len(args) == 1 and args[0] in names and args[0] in SPOTS,
                  "select": lambda: len(args) == 1 and 1 <= int(args[0]) <= 10,
                  "look": lambda: not args,
                  "close": lambda: not args,
                  "dial": lambda: len(args) == 2 and room.CODES.get(int(args[0])) == args[1]}.get(op, lambda: False)()
            if not ok:
                raise SystemExit(f"hints: {step.key}: cannot follow the plan step {' '.join(words)!r}")
        done_before.update(step.done)
        problem = plan_problem(step)
        if problem:
            raise SystemExit(f"hints: {step.key}: {problem}")
    if STEPS[-1].done:
        raise SystemExit("hints: the last step (the way out) is never done in the room")


def least_state(step):
    """The flags a step can count on when it shows: what it needs, and what those
    needed when they were marked done (a flag's own step's needs held once it is
    set), all else unset."""
    marks = {s.done[0]: s for s in STEPS if len(s.done) == 1}
    state, todo = {}, list(step.needs)
    while todo:
        f = todo.pop()
        if not state.get(f):
            state[f] = True
            todo += marks[f].needs if f in marks else []
    return state


def plan_problem(step):
    """Plays a step's plan on the game's handler tables from the least state in
    which the step shows: each handler it runs must do something, and the plan must
    mark the step done. None when the plan holds."""
    spots = {s.name: s.handlers for v in list(room.VIEWS.values()) + list(room.PAGES.values()) for s in v.hotspots}
    state, selected = least_state(step), None
    for words in parse(step.plan):
        op, args = words[0], words[1:]
        if op in ("select", "close"):   # closing a close-up drops the selection
            if selected:
                state[flags.Selected(selected)] = False
            selected = int(args[0]) if op == "select" else None
            if selected:
                state[flags.Selected(selected)] = True
            continue
        run = {"tap": lambda: spots[args[0]], "look": lambda: [f"MoveAboutItems.OpenItem{selected}"],
               "dial": lambda: [f"Lumobox{args[0]}Answer.AnswerButton"]}.get(op, lambda: [])()
        for h in run:
            if h in handlers.RULES and handlers.run(h, state) is None:
                return f"{h} does nothing at '{' '.join(words)}' (the game's table wants {handlers.tested(h)})"
    if step.done and not any(state.get(f) for f in step.done):
        return f"the plan never sets a flag that marks it done ({step.done})"
    return None


# Why the video or the ad did not start, shown in the window under its buttons.
OFFLINE = ("You are offline", "オフラインです", "오프라인 상태입니다")
NOT_READY = ("No video is ready: try again in a moment", "再生できる動画がまだありません。少し待ってからもう一度どうぞ",
             "재생할 영상이 아직 없습니다. 잠시 후 다시 시도하세요")


def hint_component(text_path, level_path, more_path, note_path):
    """The HintWindow's fields: the words, three levels per step, and the plans."""
    texts = [list(level) for step in STEPS for level in (step.nudge, step.use, answer(step))]
    return {"type": "HintWindow", "text": text_path, "level": level_path,
            "when": [s.when() for s in STEPS], "plans": [s.plan for s in STEPS],
            "texts": texts, "fallback": [words.HINT, words.HINT_JA, words.HINT_KO],
            "more": more_path, "note": note_path,
            "offline": list(OFFLINE), "notReady": list(NOT_READY)}


# Labels of the hint window, in words.LABELS form.
LABELS = {
    "hint_more": ("Next hint", "次のヒント", "다음 힌트"),
}


def hint_window(window, title_bar, text_obj, wbutton, obj, room_path):
    """The Hint window: the hint for where the player is, revealed level by level
    ("1 / 3" beside the title), then the video and ad buttons as before."""
    base = f"{room_path}/HINTwindow"
    level = obj("HintLevel", {"type": "Text", "text": "", "fontSize": 40, "color": "#f2c14e", "align": "right"},
                position=[340, 620], size=[160, 80])
    note = obj("HintNote", {"type": "Text", "text": "", "fontSize": 32, "color": "#9e3a35", "align": "center"},
               position=[0, -480], size=[880, 70])
    text = obj("HintText", {"type": "Text", "text": "", "fontSize": 36, "color": "#1a1622", "align": "left"},
               position=[0, 270], size=[880, 560])
    w = window("HINTwindow", -9000, [title_bar("HintTitle", "hint_title"), level, text,
                                     wbutton("HintMore", "hint_more", [0, -90], "HintWindow.More"),
                                     wbutton("HintVideo", "hint_video", [0, -240], "HintWindow.WhyNoVideo", "MovesWindow.HintYoutube", gold=True),
                                     wbutton("HintAd", "support_video", [0, -390], "HintWindow.WhyNoAd", "AdMovie.MoviePlay"),
                                     note,
                                     wbutton("HintClose", "close", [0, -590], "MovesWindow.HINTClose")])
    w["components"].append(hint_component(f"{base}/HintText", f"{base}/HintLevel", f"{base}/HintMore", f"{base}/HintNote"))
    return w
