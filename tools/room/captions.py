"""Words for what happens in the room: item names, the caption shown when an item
is taken, and the short captions of the spots that refuse a tap.

make_scenes.py puts the names on the close-up pages, the pickup captions on the
room's Caption and the refusals on a SpotCaption beside each refusing hotspot's
handlers (English, Japanese, Korean, as everywhere in the room).

A spot's rules are tried in order after a tap that changed nothing (no flag, no
panel moved) and the first whose conditions held before the tap is shown:
"f118" flag 118 set, "!f118" clear, "sel" some item selected, "!sel" none,
"sel10" item 10 selected. A spot that takes an item ("use spot") also says once,
for the item selected, that it does not fit, when no rule matched.
"""
import flags
import room

# Item n: (English, Japanese, Korean); item 3 also as the pair.
NAMES = {
    1: ("Door key", "扉の鍵", "문 열쇠"),
    2: ("Screwdriver", "ドライバー", "드라이버"),
    3: ("Battery", "電池", "건전지"),
    4: ("Small key", "小さな鍵", "작은 열쇠"),
    5: ("Crank handle", "クランクハンドル", "크랭크 손잡이"),
    6: ("Cloth", "布", "천"),
    7: ("Fuse", "ヒューズ", "퓨즈"),
    8: ("Coin", "コイン", "동전"),
    9: ("Clock hand", "時計の針", "시곗바늘"),
    10: ("Flashlight", "懐中電灯", "손전등"),
}
PAIR = ("Two batteries", "電池（2本）", "건전지 두 개")


def page_name(key):
    """The name a close-up page shows: ITEM3_2 shows the pair."""
    return PAIR if key == "ITEM3_2" else NAMES[int(key[4:].split("_")[0])]


def final_consonant(word):
    """Whether a Korean word ends in a consonant (batchim), which picks 을 over 를."""
    last = word[-1]
    return "가" <= last <= "힣" and (ord(last) - 0xAC00) % 28 != 0


def object_particle(word):
    return "을" if final_consonant(word) else "를"


def taken(en, ja, ko):
    return (f"You take the {en.lower()}.", f"{ja}を手に入れた。", f"{ko}{object_particle(ko)} 손에 넣었다.")


# Indexed by the taken flag less 78: items 1 and 2, the two pieces of item 3, items 4..10.
TAKEN = [taken(*NAMES[1]), taken(*NAMES[2]),
         ("You take a battery.", "電池を手に入れた。", "건전지를 손에 넣었다."),
         ("You take a battery.", "電池を手に入れた。", "건전지를 손에 넣었다."),
         *[taken(*NAMES[n]) for n in range(4, 11)]]
# Taking the second piece while the first is held.
SECOND_BATTERY = ("You take a second battery: now you have two.", "電池をもう1本手に入れた。これで2本。",
                  "건전지를 하나 더 손에 넣었다. 이제 두 개다.")
assert len(TAKEN) == 88 - 78 + 1

MISFIT = ("It does not fit here.", "ここでは使えないようだ。", "여기에는 맞지 않는다.")

WRONG_CODE = ("Wrong code: the box stays shut.", "番号が違う。箱は開かない。", "번호가 틀렸다. 상자가 열리지 않는다.")

# Said when a spot opens a close-up with an item selected and nothing from there on
# takes an item: otherwise the item tried there goes unanswered.
NO_USE_HERE = ("Nothing here to use an item on.", "ここにはアイテムを使う所がない。", "여기에는 아이템을 쓸 곳이 없다.")
# The music box's lid and winding key, while it is shut: only its screw gives.
MUSIC_SHUT = ("The lid is shut tight and the winding key will not turn.", "ふたは固く閉まり、ねじ巻きも回らない。",
              "뚜껑은 단단히 닫혀 있고 태엽 손잡이도 돌지 않는다.")
# Spot (hotspot or button name) -> rules: (conditions, (English, Japanese, Korean)).
REFUSALS = {
    "v050_handle": [("!f118", ("The door is locked.", "扉には鍵がかかっている。", "문이 잠겨 있다."))],
    "Box1Answer": [("f83", ("It stays shut: there is nothing left inside.", "もう開かない。中は空っぽだ。",
                            "더 이상 열리지 않는다. 안은 비어 있다.")),
                   ("", WRONG_CODE)],
    "Box2Answer": [("", WRONG_CODE)],
    "Box3Answer": [("", WRONG_CODE)],
    "Box4Answer": [("!f115", ("The keypad is dead: no power reaches it.", "キーパッドが反応しない。電気が来ていないようだ。",
                              "키패드가 반응하지 않는다. 전기가 들어오지 않는 것 같다.")),
                   ("", WRONG_CODE)],
    "v065_glass": [("!sel", ("The glass is fogged over: nothing shows in it.", "鏡が曇っていて何も見えない。",
                             "거울에 김이 서려 아무것도 보이지 않는다."))],
    # Closing the flashlight's close-up (where it is switched on) also unselects it.
    "v057_dark": [("sel10 !f105", ("The flashlight is off: its switch is on it, in the magnifier.",
                                   "懐中電灯のスイッチが入っていない。虫めがねで見るとスイッチがある。",
                                   "손전등이 꺼져 있다. 돋보기로 보면 스위치가 있다.")),
                  ("!sel f105", ("Too dark to see: select the lit flashlight, then tap here.",
                                 "暗くて見えない。点いた懐中電灯を選んでからここをタップ。",
                                 "어두워서 보이지 않는다. 켜진 손전등을 선택하고 여기를 탭하자.")),
                  ("!sel", ("Too dark under the bed to see anything.", "ベッドの下は暗くて何も見えない。",
                            "침대 밑은 너무 어두워 아무것도 보이지 않는다."))],
    "v028_keylock": [("!sel", ("A small keyhole: it is locked.", "小さな鍵穴がある。鍵がかかっている。", "작은 열쇠 구멍이 있다. 잠겨 있다."))],
    "v029_socket": [("!sel", ("A square socket: something with a square end would turn it.",
                              "四角い穴。四角い先端のもので回せそうだ。", "네모난 구멍. 끝이 네모난 것으로 돌릴 수 있을 것 같다."))],
    "v017_face": [("!sel", ("The clock has lost its minute hand.", "時計の長針がない。", "시계의 분침이 없다."))],
    "v066_screw": [("!sel", ("A screw with a wide slot: a coin would turn it.", "ねじの溝が広い。コインなら回せそうだ。",
                             "나사 홈이 넓다. 동전이라면 돌릴 수 있을 것 같다."))],
    "v039_lid": [("!sel", ("The fuse box has no fuse in it.", "ヒューズボックスにヒューズが入っていない。", "두꺼비집에 퓨즈가 없다."))],
    "v035_screws": [("!sel", ("Four screws hold the grille.", "格子は4本のねじで留められている。", "격자는 나사 네 개로 고정되어 있다."))],
    "v052_cover": [("sel1", ("A screwed plate covers the lock.", "錠はねじ留めの板でふさがれている。", "나사로 고정된 판이 자물쇠를 덮고 있다.")),
                   ("!sel", ("The lock lies under a screwed cover.", "錠はねじ留めのカバーの下にある。", "자물쇠는 나사로 고정된 덮개 아래에 있다."))],
    "v020_cord": [("", ("The curtain is already open.", "カーテンはもう開いている。", "커튼은 이미 열려 있다."))],
    "v068_glass": [("", ("Nothing more shows in the glass.", "鏡にはもう何も映らない。", "거울에는 더 이상 아무것도 보이지 않는다."))],
    "v069_glass": [("", ("Nothing more shows in the glass.", "鏡にはもう何も映らない。", "거울에는 더 이상 아무것도 보이지 않는다."))],
    "v108_clock": [("sel3", ("A wind-up clock: no battery goes in it.", "ぜんまい式の時計だ。電池は入らない。",
                             "태엽 시계다. 건전지는 들어가지 않는다.")),
                   ("sel", NO_USE_HERE),
                   ("", ("The alarm clock stopped at twelve.", "目覚まし時計は12時で止まっている。", "자명종은 열두 시에 멈춰 있다."))],
    "v028_socket": [("sel5", ("The socket will not turn while the key lock holds.", "鍵穴が閉じている間は四角い穴は回らない。",
                              "열쇠 구멍이 잠겨 있는 동안 네모난 구멍은 돌지 않는다.")),
                    ("", ("A square socket: something with a square end would turn it.",
                          "四角い穴。四角い先端のもので回せそうだ。", "네모난 구멍. 끝이 네모난 것으로 돌릴 수 있을 것 같다."))],
    "v036_switch": [("", ("The switch box buzzes and clicks, and that is all.", "スイッチボックスがブーンと鳴ってカチッというだけだ。",
                          "스위치 상자가 윙 하고 딸깍할 뿐이다."))],
    "v053_keyhole": [("!sel", ("The keyhole wants its key.", "鍵穴に合う鍵が必要だ。", "열쇠 구멍에 맞는 열쇠가 필요하다."))],
    "p10_3_compartment": [("sel3 !f80", ("One battery is not enough: it takes two.", "電池1本では足りない。2本必要だ。",
                                         "건전지 하나로는 부족하다. 두 개가 필요하다.")),
                          ("sel3 !f81", ("One battery is not enough: it takes two.", "電池1本では足りない。2本必要だ。",
                                         "건전지 하나로는 부족하다. 두 개가 필요하다.")),
                          ("!sel", ("The battery compartment is empty.", "電池ボックスは空だ。", "건전지 칸이 비어 있다."))],
    # Words-only spots over drawn things that hold nothing: each tap is answered.
    "v001_keyhooks": [("", ("Empty key hooks: no key hangs on them.", "空のキーフック。鍵は掛かっていない。", "빈 열쇠걸이다. 걸린 열쇠는 없다."))],
    "v066_key": [("", MUSIC_SHUT)],
    "v066_lid": [("", MUSIC_SHUT)],
    "v007_blanket": [("", ("Just a blanket, tucked in over the mattress.", "マットレスにかけられたただの毛布だ。", "매트리스 위에 덮인 그냥 담요다."))],
    "v088_header": [("", ("The calendar's red top: no month is printed on it.", "カレンダーの赤い上部。月は書かれていない。",
                          "달력의 빨간 윗부분이다. 달은 적혀 있지 않다."))],
    "p10_1_switch": [("!f104", ("Click. Nothing: there are no batteries in it.", "カチッ。何も起きない。電池が入っていない。",
                                "딸깍. 아무 일도 없다. 건전지가 없다."))],
}

# What a close-up with nothing to tap in it shows, said the first time a spot opens
# it, so that the player can cross it off. Keyed by the close-up's view.
LOOKS = {
    16: ("The cable runs from the fuse box down into box 4.", "ケーブルはヒューズボックスから箱4へ下りている。", "케이블이 두꺼비집에서 상자 4로 내려간다."),
    21: ("Through the peephole: a lit landing, nobody there.", "のぞき穴の向こうは明るい踊り場。誰もいない。", "구멍 너머는 밝은 층계참. 아무도 없다."),
    22: ("A plain door hinge.", "ただの扉の蝶番だ。", "평범한 문 경첩이다."),
    23: ("Just a pillow.", "ただの枕だ。", "그냥 베개다."),
    24: ("Box 2 held only its spring: it lifted the bedding off the slats.", "箱2の中はばねだけ。寝具を持ち上げたのはこれだ。",
         "상자 2에는 용수철뿐이다. 침구를 들어 올린 것이 이것이다."),
    25: ("A sketch: the door's lock under a screwed cover, and a screwdriver.", "扉の錠とねじ留めのカバー、ドライバーの絵だ。",
         "나사로 고정된 덮개 아래 문 자물쇠와 드라이버 그림이다."),
    41: ("Only dust under the doormat.", "玄関マットの下はほこりだけ。", "현관 매트 밑에는 먼지뿐이다."),
    43: ("A spider minding its own business.", "クモが知らん顔をしている。", "거미가 제 할 일을 하고 있다."),
    44: ("A sketch: a cloth on a mirror, and box 1.", "鏡と布、そして箱1の絵だ。", "거울과 천, 그리고 상자 1 그림이다."),
    46: ("Only pebbles in the fountain's basin.", "噴水の水盤には小石だけ。", "분수 물받이에는 조약돌뿐이다."),
    49: ("Bare boards under the rug.", "じゅうたんの下はただの床板。", "러그 밑은 그냥 마룻바닥이다."),
    55: ("Box 3's code is painted across the slats.", "すのこに箱3の番号が書かれている。", "널빤지에 상자 3의 번호가 칠해져 있다."),
    58: ("A hairline crack in the ceiling.", "天井に細いひびがある。", "천장에 가는 금이 있다."),
    59: ("Only dust in the corner.", "隅にはほこりだけ。", "구석에는 먼지뿐이다."),
    60: ("The spines are blank and faded.", "背表紙は色あせて何も書かれていない。", "책등은 바래서 아무것도 적혀 있지 않다."),
    61: ("A record sleeve.", "レコードのジャケットだ。", "레코드 재킷이다."),
    62: ("The radiator is cold.", "暖房器は冷たい。", "라디에이터는 차갑다."),
    64: ("An old cobweb, long empty.", "古いクモの巣。もう誰もいない。", "오래된 거미줄이다. 이제 아무도 없다."),
    70: ("A knot in a floorboard.", "床板の節だ。", "마룻바닥의 옹이다."),
    80: ("Just the top of the coat rack.", "ただのコート掛けのてっぺんだ。", "그냥 옷걸이 꼭대기다."),
    81: ("Only pipes in the cupboard.", "戸棚の中は配管だけ。", "수납장 안에는 배관뿐이다."),
    83: ("A wall socket: nothing to plug in.", "コンセントだ。差すものはない。", "벽 콘센트다. 꽂을 것이 없다."),
    85: ("Bare boards under the rug's lifted corner.", "めくれたじゅうたんの角の下はただの床板。", "들린 러그 귀퉁이 밑은 그냥 마룻바닥이다."),
    86: ("A printed poster: a sun over green hills, nothing written on it.", "印刷されたポスター。緑の丘に太陽。文字は何もない。",
         "인쇄된 포스터다. 초록 언덕 위의 해, 글자는 하나도 없다."),
    87: ("A warm bulb under the shade.", "かさの下には温かい電球。", "갓 아래에 따뜻한 전구가 있다."),
    88: ("No date is marked.", "どの日付にも印はない。", "표시된 날짜는 없다."),
    89: ("Just pens.", "ただのペンだ。", "그냥 펜이다."),
    90: ("A sleep mask in the drawer.", "引き出しにはアイマスク。", "서랍에는 수면 안대가 있다."),
    93: ("A globe: seas and two green lands.", "地球儀。海と二つの緑の陸地。", "지구본. 바다와 초록 땅 두 개."),
    94: ("A bar of soap in its dish.", "石けん皿に石けんがある。", "비누 받침에 비누가 있다."),
    95: ("The tap is dry.", "蛇口から水は出ない。", "수도꼭지는 말라 있다."),
    97: ("The switch clicks: nothing else happens.", "スイッチがカチッと鳴るだけだ。", "스위치가 딸깍할 뿐이다."),
    98: ("An old brass nameplate, worn smooth.", "すり減って何も読めない真ちゅうの表札。", "닳아서 아무것도 읽을 수 없는 놋쇠 문패다."),
    # Worn, not faded: nothing (heat, light) brings its print back.
    99: ("An old ticket stub, worn blank: nothing left to read on it.", "すり切れて白くなった古い切符の半券。もう何も読めない。",
         "닳아서 하얗게 된 낡은 표 조각이다. 더 읽을 것이 없다."),
    102: ("Dust under the desk, and a spider minding its own business.", "机の下にはほこりと、知らん顔のクモ。",
          "책상 밑에는 먼지와 제 할 일을 하는 거미가 있다."),
    103: ("A cactus on the window sill.", "窓辺にサボテン。", "창턱에 선인장이 있다."),
    104: ("Rooftops under the moon, a few neighbours' lights still on.", "月の下に屋根が並び、近所の窓にいくつか明かりがともる。",
          "달 아래 지붕들이 보이고, 이웃집 창 몇 개에 불이 켜져 있다."),
    106: ("Only a draught strip at the bottom of the door.", "扉の下にはすきま風よけがあるだけ。", "문 아래에는 틈막이뿐이다."),
    107: ("A pair of slippers.", "スリッパが一足。", "슬리퍼 한 켤레다."),
    108: ("The alarm clock stopped at twelve.", "目覚まし時計は12時で止まっている。", "자명종은 열두 시에 멈춰 있다."),
    109: ("Just a stool.", "ただのスツールだ。", "그냥 의자다."),
    110: ("A house by a lake. Behind the frame, only a nail in the wall.", "湖のほとりの家の絵。額の裏には壁に釘が一本だけ。",
          "호숫가의 집 그림이다. 액자 뒤에는 벽에 못 하나뿐이다."),
    111: ("An old water stain on the ceiling.", "天井に古い水じみがある。", "천장에 오래된 물 얼룩이 있다."),
    112: ("Only clothes.", "服があるだけ。", "옷뿐이다."),
    113: ("A pair of shoes.", "靴が一足。", "신발 한 켤레다."),
    114: ("Just the ceiling lamp: nothing up here.", "ただの天井の照明だ。何もない。", "그냥 천장 조명이다. 아무것도 없다."),
    118: ("Just the brass crest of the frame.", "枠の真ちゅうの飾りだ。", "액자 틀의 놋쇠 장식이다."),
    119: ("Only a dusty old suitcase up here.", "ここにはほこりをかぶった古いスーツケースだけ。", "여기에는 먼지 쌓인 낡은 여행 가방뿐이다."),
    120: ("Just a potted plant.", "ただの鉢植えだ。", "그냥 화분이다."),
}
# Said once when a spot's tap works: what the player got.
FIRST = {
    # Each code's first showing says which box it opens: two of them make one code.
    "v057_dark": ("The beam lights up box 2's code, scratched on the floor.", "光の中に、床に刻まれた箱2の番号が浮かぶ。",
                  "불빛 속에 바닥에 새겨진 상자 2의 번호가 보인다."),
    "v068_glass": ("Box 1's code is scratched into the glass.", "鏡に箱1の番号が刻まれている。", "거울에 상자 1의 번호가 새겨져 있다."),
    "v069_glass": ("Box 1's code is scratched into the glass.", "鏡に箱1の番号が刻まれている。", "거울에 상자 1의 번호가 새겨져 있다."),
    "v066_screw": ("The music box opens: its card gives the first two digits of box 4's code.",
                   "オルゴールが開いた。カードには箱4の番号の最初の2桁。", "오르골이 열렸다. 카드에는 상자 4 번호의 앞 두 자리가 있다."),
    "v017_face": ("The hand fits: the clock's window gives the last two digits of box 4's code.",
                  "針がはまった。時計の窓には箱4の番号の最後の2桁。", "바늘이 맞았다. 시계 창에는 상자 4 번호의 끝 두 자리가 있다."),
    "v065_glass": ("The cloth wipes the fog away: tap the glass to look closer.", "布で曇りがとれた。鏡をよく見てみよう。",
                   "천으로 김을 닦아 냈다. 거울을 자세히 보자."),
    # Said before the stones can pass for the coin the music box asks for.
    "v009_fountain": ("A clock hand lies among the fountain's pebbles.", "噴水の小石の間に時計の針がある。",
                      "분수의 조약돌 사이에 시곗바늘이 있다."),
    "v039_lid": ("The fuse clicks in: power hums down the cable to box 4.", "ヒューズがはまった。ケーブルを通って箱4に電気が流れる。",
                 "퓨즈가 딸깍 들어갔다. 케이블을 따라 상자 4에 전기가 흐른다."),
    # Said as the bedding starts to go, which takes a few seconds: words of what is under way.
    "Box2Answer": ("Box 2 springs open: its spring is lifting the bedding off the slats.",
                   "箱2が開いた。ばねが寝具を持ち上げていく。",
                   "상자 2가 열렸다. 용수철이 침구를 들어 올리고 있다."),
    "v053_keyhole": ("The key turns in the lock: its little lamp turns green.", "鍵が回った。錠の小さなランプが緑になった。",
                     "열쇠가 돌아갔다. 자물쇠의 작은 램프가 초록색이 되었다."),
    "v028_keylock": ("The small key turns: the key lock is open.", "小さな鍵が回った。鍵穴が開いた。",
                     "작은 열쇠가 돌아갔다. 열쇠 구멍이 열렸다."),
    "v029_socket": ("The crank turns the socket: the cabinet opens.", "ハンドルでソケットを回した。戸棚が開いた。",
                    "크랭크로 소켓을 돌렸다. 수납장이 열렸다."),
    "v052_cover": ("The screwdriver takes the cover off: a keyhole lies under it.", "ドライバーでカバーを外した。下に鍵穴がある。",
                   "드라이버로 덮개를 떼어 냈다. 아래에 열쇠 구멍이 있다."),
    # The switch is a page away, on the flashlight's first side: say it works now.
    "p10_3_compartment": ("Both batteries click into the flashlight: now its switch will turn it on.",
                          "電池が2本とも懐中電灯に収まった。これでスイッチが入る。",
                          "건전지 두 개가 손전등에 딸깍 들어갔다. 이제 스위치로 켤 수 있다."),
    "p10_1_switch": ("The flashlight shines.", "懐中電灯が点いた。", "손전등이 켜졌다."),
}
# Said the first time each box's keypad opens: the wheels count both ways, and
# nothing on the wheel itself shows that a tap on it counts up.
WHEELS = ("Tap a wheel to count up, the button under it to count down.", "ダイヤルを押すと数が増え、下のボタンで減る。",
          "다이얼을 누르면 숫자가 올라가고, 아래 버튼으로 내려간다.")
FIRST.update({name: WHEELS for name in ("v013_box1", "v007_box2", "v003_box3", "v001_box4")})
NOTHING_TO_LIGHT = ("Nothing here to light.", "ここには照らすものがない。", "여기에는 비출 것이 없다.")
# The same as NO_USE_HERE said over a close-up that names what it shows: the spot opened as it always
# does, and the player reads both that and that the item was not used.
NO_USE_AFTER = (" No item is used here.", "アイテムを使う所はない。", " 아이템을 쓸 곳은 없다.")


def joined(look, tail):
    """A line in three languages followed by another."""
    return tuple(a + b for a, b in zip(look, tail))


def no_use_after(look):
    return joined(look, NO_USE_AFTER)


# Every close-up with nothing to tap ends its line the same way: a player who has met
# it twice steps back at once instead of tapping the picture over for a hidden spot.
NOTHING_ELSE = (" Nothing else here.", "ほかには何もない。", " 다른 것은 없다.")


def dead_end(look):
    return joined(look, NOTHING_ELSE)


MOVES = ("_back", "_left", "_right", "_up", "_down")

FLAG_COUNT = flags.kCount


def check_conditions(text, where):
    for token in text.split():
        t = token[1:] if token.startswith("!") else token
        if t == "sel":
            continue
        if t.startswith("sel") and t[3:].isdigit() and 1 <= int(t[3:]) <= 10:
            continue
        if t.startswith("f") and t[1:].isdigit() and int(t[1:]) < FLAG_COUNT:
            continue
        raise SystemExit(f"captions: {where}: cannot read the condition {token!r}")


def is_use_spot(spot):
    return any(h.startswith("Moves.Item") and "use" in h for h in spot.handlers)


def spots():
    """Every hotspot and box answer button of the room, by name."""
    out = {}
    for screen in list(room.VIEWS.values()) + list(room.PAGES.values()):
        for s in screen.hotspots:
            out[s.name] = s
        if getattr(screen, "box", 0):
            _, (answer, _) = room.digit_buttons(screen.box)
            out[answer] = None
    return out


def first_look(name, spot):
    """The line a spot says the first time its tap works, or None."""
    if name in FIRST:
        return FIRST[name]
    if spot is None or len(spot.handlers) != 1 or not spot.handlers[0].startswith("Moves.STAGE"):
        return None
    target = int(spot.handlers[0][-3:])
    return dead_end(LOOKS[target]) if target in LOOKS else None


def takes_no_item(view, seen=None):
    """Whether nothing in a close-up, nor in the close-ups it leads on to, can take an
    item: all its spots only step to other views (no keypad, no handler that tests)."""
    seen = set() if seen is None else seen
    if view in seen:
        return True
    seen.add(view)
    v = room.VIEWS[view]
    if v.box:
        return False
    for s in v.hotspots:
        if s.name.endswith(MOVES):
            continue
        if not s.handlers:
            continue  # only words: it answers an item itself
        if len(s.handlers) != 1 or not s.handlers[0].startswith("Moves.STAGE"):
            return False
        if not takes_no_item(int(s.handlers[0][-3:]), seen):
            return False
    return True


def with_item(name, spot):
    """What a spot says when it opens a close-up while an item is selected, or None."""
    if spot is None or name.endswith(MOVES) or len(spot.handlers) != 1 or not spot.handlers[0].startswith("Moves.STAGE"):
        return None
    target = int(spot.handlers[0][-3:])
    walls = {n for n, v in room.VIEWS.items() if any(s.name.endswith("_left") for s in v.hotspots)}
    if target in walls or not takes_no_item(target):
        return None
    return no_use_after(LOOKS[target]) if target in LOOKS else NO_USE_HERE


# What a close-up with spots of its own says to a tap beside them (its picture area, see room.py).
PICTURES = {
    # Tapped while box 2's spring lifts the bedding: the slats show in a moment.
    56: ("Box 2's spring is lifting the bedding off the slats.", "箱2のばねが寝具をすのこから持ち上げている。",
         "상자 2의 용수철이 침구를 널빤지에서 들어 올리고 있다."),
}


def picture_rules(view):
    """The rules of a close-up's picture area: an item tried there, then a bare tap."""
    rules = []
    if takes_no_item(view):
        rules.append(("sel", no_use_after(LOOKS[view]) if view in LOOKS else NO_USE_HERE))
    v = room.VIEWS[view]
    # Words-only spots (the calendar's top) leave a close-up bare: nothing there opens on.
    bare = all(s.name.endswith(MOVES) or s.name.endswith("_picture") or not s.handlers for s in v.hotspots)
    words = PICTURES.get(view) or (dead_end(LOOKS[view]) if bare and view in LOOKS else None)
    if words:
        rules.append(("!sel", words))
    return rules


def spot_caption(name, spot):
    """The SpotCaption of one spot, or None when it has nothing to say."""
    rules = list(REFUSALS.get(name, []))
    if name.endswith("_picture"):
        rules = picture_rules(int(name[1:4]))
    misfit = spot is not None and is_use_spot(spot)
    if misfit and name != "v057_dark":
        # The flashlight is the one item a player tries on everything.
        rules.append(("sel10", NOTHING_TO_LIGHT))
    first = first_look(name, spot)
    item = with_item(name, spot)
    if not rules and not misfit and not first and not item:
        return None
    for when, _ in rules:
        check_conditions(when, name)
    c = {"type": "SpotCaption", "when": [w for w, _ in rules], "words": [list(t) for _, t in rules], "misfit": misfit}
    if first:
        c["first"] = list(first)
    if item:
        c["withItem"] = list(item)
    return c


def check():
    known = spots()
    for n in LOOKS:
        assert n in room.VIEWS, n
        tappable = [h.name for h in room.VIEWS[n].hotspots if h.handlers and not h.name.endswith(MOVES)]
        if tappable:
            raise SystemExit(f"captions: view {n} says there is nothing else, but it has {', '.join(tappable)}")
    for name in REFUSALS:
        if name not in known:
            raise SystemExit(f"captions: {name} is no spot of the room")
    for key in room.PAGES:
        assert all(page_name(key)), key


# ---------------------------------------------------------------- scene data

# Where a close-up page shows its item's name (page coordinates): across the top,
# between the menu button and the close control.
PAGE_NAME_BOX = (150, 30, 780, 100)
# The caption strip on the canvas: over the bottom of the room, just above the
# step-back strip so that the way back stays visible and tappable.
CAPTION_Y = -345
CAPTION_SIZE = (1000, 150)
CAPTION_EDGE = 4


def page_label(key):
    return f"name_{key}"


def labels():
    """The page names as labels (words.LABELS form: key -> English, Japanese, Korean)."""
    return {page_label(key): page_name(key) for key in room.PAGES}


def add_spot_caption(o, path, spot):
    """Puts a SpotCaption beside a spot's handlers: it looks before and after them."""
    c = spot_caption(o["name"], spot)
    if c is None:
        return o
    button = next(comp for comp in o["components"] if comp["type"] == "Button")
    button["onClick"] = ([{"target": path, "handler": "SpotCaption.Before"}] + button["onClick"] +
                         [{"target": path, "handler": "SpotCaption.After"}])
    o["components"].append(c)
    return o


# The first wheel tap on a keypad without power says so, once: its wheels still turn.
DEAD_KEYPAD = {4: "!f115"}


def add_wheel_caption(o, n, first_wheel_path, first):
    """Lets a wheel button of box n share one SpotCaption, kept on its first wheel."""
    if n not in DEAD_KEYPAD:
        return o
    button = next(comp for comp in o["components"] if comp["type"] == "Button")
    button["onClick"] = ([{"target": first_wheel_path, "handler": "SpotCaption.Before"}] + button["onClick"] +
                         [{"target": first_wheel_path, "handler": "SpotCaption.After"}])
    if first:
        dead = REFUSALS[f"Box{n}Answer"][0][1]
        o["components"].append({"type": "SpotCaption", "when": [DEAD_KEYPAD[n]], "words": [list(dead)], "misfit": False,
                                "once": True})
    return o


def caption_object(obj, image, room_path, panel_rooms, panel_items):
    """The room's caption: a dark strip with one line of words, shown by Caption."""
    base = f"{room_path}/Caption"
    texts = TAKEN + [SECOND_BATTERY]
    text = {"type": "Text", "text": "", "fontSize": 42, "color": "#f1e9d8", "align": "center"}
    # Near-opaque with a light edge, so that the strip stands out on the darkest close-up too.
    fill = obj("CaptionFill", image(color="#241e2efa", raycast=False), position=[0, 0],
               size=[CAPTION_SIZE[0] - 2 * CAPTION_EDGE, CAPTION_SIZE[1] - 2 * CAPTION_EDGE])
    strip = obj("CaptionStrip", image(color="#cdb98a", raycast=False), position=[0, CAPTION_Y], size=list(CAPTION_SIZE),
                children=[fill, obj("CaptionText", text, position=[0, 0], size=[CAPTION_SIZE[0] - 40, CAPTION_SIZE[1] - 10])])
    return obj("Caption", {"type": "Caption", "strip": f"{base}/CaptionStrip", "label": f"{base}/CaptionStrip/CaptionText", "fill": f"{base}/CaptionStrip/CaptionFill",
                           "PanelRooms": panel_rooms, "PanelItems": panel_items,
                           "taken": [list(t) for t in texts], "misfitWords": list(MISFIT),
                           "seconds": 1.5},
               position=[0, 0], size=list(CAPTION_SIZE), children=[strip])
