#!/usr/bin/env python3
"""Builds content/scenes/room1.json from room.py (and the scenes around the room).

Run make_pictures.py first: the scene loader refuses a sprite whose file is missing.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import captions  # noqa: E402
import hints  # noqa: E402
import make_pictures as pics  # noqa: E402
import checks  # noqa: E402
import room  # noqa: E402
from words import LABELS  # noqa: E402

LABELS.update(captions.labels())
LABELS.update(hints.LABELS)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "content", "scenes")

# ======================================================================
# Engine widgets whose fields belong to other parts of the engine. Keep every
# name of theirs here, so that a change on their side is one edit.
# ======================================================================
def audio_source(clip="", loop=False, volume=1.0, play_on_awake=False):
    c = {"type": "AudioSource", "loop": loop, "volume": volume, "playOnAwake": play_on_awake}
    if clip:
        c["clip"] = clip
    return c


def slider(value, bindings, lo=0.0, hi=1.0):
    return {"type": "Slider", "value": value, "minValue": lo, "maxValue": hi, "onValueChanged": bindings}


def dropdown(caption_text, caption_image, bindings=None):
    c = {"type": "Dropdown", "captionText": caption_text, "captionImage": caption_image}
    if bindings is not None:
        c["onValueChanged"] = bindings
    return c


SE_CLIPS = [f"se{n:02d}.wav" for n in range(25)]
BGM_CLIP = "bgm_loop.wav"
ENDING_CLIP = "ending_music.wav"
WATER_CLIP = "water_loop.wav"
# ======================================================================

FRAME_Y = 90      # the room frame's centre: 1080 x 1440 under the top banner
BAR_Y = -690      # the item bar, 1080 x 240 above the bottom banner (each banner is 150 tall), over the frame's bottom 60
BAR_H = 240
SLOT_W, SLOT_H = 216, 120   # five slots a row, two rows, each a fingertip tall
ICON_W, ICON_H = 164, 100


def obj(name, *components, position=None, size=None, active=True, children=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = [float(v) for v in (list(position) + [0])[:3]]
    if size is not None:
        o["size"] = [float(v) for v in size]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = children
    return o


def image(sprite="", color=None, raycast=True, enabled=True):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    if not enabled:
        c["enabled"] = False
    return c


def button(*bindings):
    return {"type": "Button", "onClick": [{"target": t, "handler": h} for t, h in bindings]}


def label(key, font=40, color="#1a1622", align="center"):
    en, ja, ko = LABELS[key]
    return [{"type": "Text", "text": en, "fontSize": font, "color": color, "align": align},
            {"type": "TextLocalizer", "JapaneseText": ja, "JapaneseFontSize": 0, "koreanText": ko, "koreanFontSize": 0}]


def text_obj(name, key, position, size, font=40, color="#1a1622", align="center"):
    return obj(name, *label(key, font, color, align), position=position, size=size)


def to_canvas(box, w=room.W, h=room.H):
    x, y, bw, bh = box
    return [x + bw / 2 - w / 2, h / 2 - (y + bh / 2)], [bw, bh]


# ---------------------------------------------------------------- the room

ROOM = "Room"
FRAME = f"{ROOM}/Frame"
PANEL_ROOMS = f"{FRAME}/PanelRooms"
PANEL_ITEMS = f"{FRAME}/PanelItems"
CONTROLLER = f"{ROOM}/Controller"
BAR = f"{ROOM}/Bar"

# Which component answers a handler's type on a tap.
TARGETS = {
    "Moves": CONTROLLER, "ItemWaku": CONTROLLER, "MoveAboutItems": CONTROLLER, "MovesWindow": CONTROLLER,
    "LumoAnime1": f"{ROOM}/Bed",
    "Lumobox1Answer": f"{ROOM}/Box1", "Lumobox2Answer": f"{ROOM}/Box2",
    "Lumobox3Answer": f"{ROOM}/Box3", "Lumobox4Answer": f"{ROOM}/Box4",
    "BgmManager": f"{ROOM}/Music", "Daiarogu": f"{ROOM}/Dialog", "AdMovie": f"{ROOM}/Ads", "AdMaioMovie": f"{ROOM}/Ads",
}
TARGETS["HintWindow"] = f"{ROOM}/HINTwindow"


def bind(*handlers):
    return button(*[(TARGETS[h.split(".")[0]], h) for h in handlers])


def screen_path(screen):
    return f"{PANEL_ROOMS if screen.key.startswith('V') else PANEL_ITEMS}/{screen.key}"


def hotspot_objects(screen):
    out = []
    for spot in screen.hotspots:
        pos, size = to_canvas(spot.box)
        o = obj(spot.name, bind(*spot.handlers), position=pos, size=size)
        out.append(captions.add_spot_caption(o, f"{screen_path(screen)}/{spot.name}", spot))
    return out


def overlay_objects(overlays):
    # A state overlay starts hidden; StateOverlays shows it in the first frame if its condition holds.
    return [obj(o.name, image(pics.overlay_file(o.picture), raycast=False), position=[0, 0], size=[room.W, room.H],
                **({"active": False} if o.when else {}))
            for o in overlays]


def digit_objects(n):
    digits, (answer, abox) = room.digit_buttons(n)
    view_n = next(k for k, v in room.VIEWS.items() if v.box == n)
    first_wheel = f"{PANEL_ROOMS}/V{view_n:03d}/{digits[0][0]}"
    out = []
    for i, (name, box) in enumerate(digits):
        pos, size = to_canvas(box)
        o = obj(name, image("room/digits/digit0.svg"), button((f"{ROOM}/Box{n}", f"Lumobox{n}Answer.PushBotton{i + 1}")),
                position=pos, size=size)
        out.append(captions.add_wheel_caption(o, n, first_wheel, i == 0))
    for i, (name, box) in enumerate(room.down_buttons(n)):
        pos, size = to_canvas(box)
        o = obj(name, image("room/ui/wheel_down.svg"), button((f"{ROOM}/Box{n}", f"Lumobox{n}Answer.PushDown{i + 1}")),
                position=pos, size=size)
        out.append(captions.add_wheel_caption(o, n, first_wheel, False))
    pos, size = to_canvas(abox)
    answer_bindings = [(f"{ROOM}/Box{n}", f"Lumobox{n}Answer.AnswerButton")]
    if n == 2:
        # The opening of box 2 arms the bed; the same tap starts it, so the
        # player watches the bed empty on the view that the opening shows.
        answer_bindings.append((f"{ROOM}/Bed", "LumoAnime1.Anime1"))
    answer_obj = obj(answer, image("room/ui/answer.svg"), button(*answer_bindings), position=pos, size=size)
    out.append(captions.add_spot_caption(answer_obj, f"{PANEL_ROOMS}/V{view_n:03d}/{answer}", None))
    return out


def view_objects():
    out = []
    for n, v in sorted(room.VIEWS.items()):
        under = [o for o in v.overlays if not o.above]
        over = [o for o in v.overlays if o.above]
        children = overlay_objects(under) + (digit_objects(v.box) if v.box else []) + overlay_objects(over) + hotspot_objects(v)
        out.append(obj(v.key, image(pics.view_file(n)), position=[2500 * (n - 1), 0], size=[room.W, room.H], children=children))
    return out


def page_objects():
    out = []
    for key, p in room.PAGES.items():
        item, n = (int(s) for s in key[4:].split("_"))
        name_pos, name_size = to_canvas(captions.PAGE_NAME_BOX)
        name = text_obj(f"{key}Name", captions.page_label(key), name_pos, name_size, font=56, color="#f1e9d8")
        out.append(obj(key, image(pics.page_file(key)), position=[-2500 * room.page_index(item, n), 0], size=[room.W, room.H],
                       children=[name] + hotspot_objects(p)))
    return out


def slot_x(n):
    return SLOT_W * ((n - 1) % 5 - 2)


def slot_y(n):
    return SLOT_H / 2 if n <= 5 else -SLOT_H / 2


def bar_objects():
    slots = []
    for n in range(1, 11):
        icon_children = []
        if n == 3:
            icon_children = [obj("Icon3_1", image("room/icons/icon3_1.svg", raycast=False), position=[0, 0], size=[ICON_W, ICON_H])]
        if n == 10:
            icon_children = [obj("Icon10_1", image("room/icons/icon10_1.svg", raycast=False), position=[0, 0], size=[ICON_W, ICON_H])]
        slots.append(obj(f"Slot{n}", image("room/ui/slot.svg"), bind(f"ItemWaku.ITEM{n:02d}waku"),
                         position=[slot_x(n), slot_y(n)], size=[SLOT_W, SLOT_H],
                         children=[obj(f"Item{n}", image(f"room/icons/item{n}.svg", raycast=False), position=[0, 0], size=[ICON_W, ICON_H],
                                       active=False, children=icon_children),
                                   obj(f"Waku{n}", image("room/ui/waku.svg", raycast=False), position=[0, 0], size=[SLOT_W, SLOT_H], active=False)]))
    return slots


def waku_paths():
    return {f"Waku{n}": f"{BAR}/Slot{n}/Waku{n}" for n in range(1, 11)}


def window(name, x, children, picture="ui/window.svg"):
    return obj(name, image(picture), position=[x, 0], size=[1080, 1920], children=children)


def wbutton(name, key, position, *handlers, gold=False, width=600):
    return obj(name, image("ui/button_gold.svg" if gold else "ui/button.svg"), bind(*handlers), position=position, size=[width, 140],
               children=[text_obj(f"{name}Label", key, [0, 0], [width - 40, 120], font=44, color="#f1e9d8" if not gold else "#1a1622")])


# The header band of ui/window.svg (y 260 to 380 of its 1920) and of screens/consent.svg
# (200 to 320), as canvas centres.
WINDOW_BAND_Y = 960 - 320
CONSENT_BAND_Y = 960 - 260


def title_bar(name, key):
    return text_obj(name, key, [0, WINDOW_BAND_Y], [900, 120], font=56, color="#f1e9d8")


def windows():
    story = window("storywindow", -7500, [title_bar("StoryTitle", "story_title"),
                                         text_obj("StoryText", "story", [0, 60], [840, 1000], font=42, align="left"),
                                         wbutton("StoryClose", "start", [0, -560], "MovesWindow.CloseStory", gold=True)])
    howto = window("Howto", -3000, [title_bar("HowtoTitle", "howto_title"),
                                   text_obj("HowtoText", "howto", [0, 60], [840, 1000], font=40, align="left"),
                                   wbutton("HowtoClose", "close", [0, -560], "MovesWindow.CloseHowtoplay")])
    menu = window("Mneuwindow", 3000, [title_bar("MenuTitle", "menu_title"),
                                      wbutton("SaveButton", "save", [0, 420], "MovesWindow.Save", gold=True),
                                      obj("seikou", *label("saved", 44, "#2f7f78"), position=[0, 300], size=[800, 80], active=False),
                                      wbutton("MenuHowto", "howto_title", [0, 160], "MovesWindow.OpenHowtoplay"),
                                      wbutton("MenuLinks", "links", [0, 0], "MovesWindow.SNSOpen"),
                                      wbutton("MenuHint", "hint", [0, -160], "MovesWindow.HINTOpen"),
                                      wbutton("MenuMusic", "music", [0, -320], "BgmManager.OpenBgmWindow"),
                                      wbutton("MenuClose", "close", [0, -560], "MovesWindow.MenuClose")])
    sns = window("SNSwindow", -6500, [title_bar("LinksTitle", "links_title"),
                                     wbutton("LinkBBS", "bbs", [0, 360], "MovesWindow.OnBBSgoto"),
                                     wbutton("LinkTwitter", "twitter", [0, 200], "MovesWindow.FollowTwitter"),
                                     wbutton("LinkFacebook", "facebook", [0, 40], "MovesWindow.FollowFacebook"),
                                     wbutton("LinkGames", "games", [0, -120], "MovesWindow.GamesApp"),
                                     wbutton("LinkAd", "support_video", [0, -280], "AdMaioMovie.MoviePlay"),
                                     wbutton("LinksClose", "close", [0, -560], "MovesWindow.SNSClose")])
    hint = hints.hint_window(window, title_bar, text_obj, wbutton, obj, ROOM)
    # The room's words switch: a track that lights up, with its knob at the end that holds.
    words_switch = obj("WordsSwitch", image(color="#2f7f78"), bind("BgmManager.SwitchRoomWords"), position=[300, -150], size=[240, 120],
                       children=[obj("WordsOn", *label("switch_on", 34, "#f1e9d8"), position=[-55, 0], size=[120, 80]),
                                 obj("WordsOff", *label("switch_off", 34, "#f1e9d8"), position=[55, 0], size=[120, 80], active=False),
                                 obj("WordsKnob", image(color="#f1e9d8", raycast=False), position=[60, 0], size=[100, 100])])
    bgm = window("BgmWindow", -4500, [title_bar("MusicTitle", "music_title"),
                                     text_obj("VolumeLabel", "volume", [0, 200], [800, 80], font=44),
                                     obj("Slider3", slider(0.6, [{"target": f"{ROOM}/Music", "handler": "BgmManager.click_slider"}]),
                                         position=[0, 60], size=[700, 120]),
                                     text_obj("WordsLabel", "room_words", [-120, -120], [560, 80], font=44, align="left"),
                                     text_obj("WordsAbout", "room_words_about", [-120, -190], [560, 60], font=30, color="#5a5366", align="left"),
                                     words_switch,
                                     wbutton("MusicClose", "close", [0, -560], "BgmManager.CloseBgmWindow")])
    network = obj("NetworkWindow", image("ui/notice.svg", raycast=False), position=[0, 730], size=[1080, 160],
                  children=[text_obj("NoNetwork", "no_network", [0, 0], [1000, 120], font=40, color="#f1e9d8")])
    quit_dialog = obj("end1", image("ui/dialog_quit.svg"), position=[4500, 0], size=[1080, 1920],
                      children=[text_obj("QuitText", "quit_question", [0, 150], [800, 160], font=48),
                                # Shown by the dialog only while progress is unsaved.
                                obj("QuitUnsaved", *label("quit_unsaved", 40, "#b0463c"), position=[0, 30], size=[860, 110],
                                    active=False),
                                wbutton("YesButton", "yes", [-200, -120], "Daiarogu.PushYes", width=340),
                                wbutton("NoButton", "no", [200, -120], "Daiarogu.PushNo", gold=True, width=340),
                                {**wbutton("SaveQuitButton", "save_and_quit", [0, -290], "Daiarogu.PushSaveAndQuit", width=740),
                                 "active": False}])
    load1 = obj("Load1", image("ui/cover.svg"), position=[0, 0], size=[1080, 1920], active=False,
                children=[text_obj("Load1Text", "loading", [0, 0], [800, 100], font=48, color="#f1e9d8")])
    # Order is drawing order: how to play lies under the story, which the player reads first.
    return [howto, story, menu, sns, hint, bgm, network, quit_dialog, load1]


def box_component(n):
    digits, _ = room.digit_buttons(n)
    view_n = next(k for k, v in room.VIEWS.items() if v.box == n)
    return {"type": f"Lumobox{n}Answer", "PanelRooms": PANEL_ROOMS,
            "boxButton": [f"{PANEL_ROOMS}/V{view_n:03d}/{name}" for name, _ in digits],
            "boxPicture": [f"room/digits/digit{d}.svg" for d in range(10)]}


def stores():
    return [obj("FlagStore", {"type": "FlagManager"}), obj("ConsentStore", {"type": "GdManager"}),
            obj("Fader", {"type": "FadeManager"}),
            obj("Audio", audio_source(), {"type": "AudioManager", "AudioSource_SE": "Audio", "clip": SE_CLIPS})]


def state_overlays():
    """Overlays shown exactly while their condition holds: what a close-up changed."""
    found = [(f"{PANEL_ROOMS}/V{n:03d}/{o.name}", o.when) for n, v in sorted(room.VIEWS.items()) for o in v.overlays if o.when]
    return {"type": "StateOverlays", "overlays": [p for p, _ in found], "when": [w for _, w in found]}


def room_scene():
    bed_view = f"{PANEL_ROOMS}/V056"
    controller = obj("Controller",
                     {"type": "Moves", "PanelRooms": PANEL_ROOMS, "PanelItems": PANEL_ITEMS, **waku_paths()},
                     {"type": "ItemWaku", "PanelItems": PANEL_ITEMS, **waku_paths()},
                     {"type": "IconShowDel", **{f"Item{n}": f"{BAR}/Slot{n}/Item{n}" for n in range(1, 11)}},
                     {"type": "ItemIcon", "Icon3_1": f"{BAR}/Slot3/Item3/Icon3_1", "Icon10_1": f"{BAR}/Slot10/Item10/Icon10_1"},
                     state_overlays(),
                     {"type": "ImageDel", **{f"Kesi{k}": f"{PANEL_ROOMS}/V{v:03d}/Kesi{k}" for k, v in ((1, 8), (2, 2), (3, 50), (4, 2), (5, 13))}},
                     {"type": "MoveAboutItems", "PanelItems": PANEL_ITEMS},
                     {"type": "MovesWindow", "storywindow": f"{ROOM}/storywindow", "seikou": f"{ROOM}/Mneuwindow/seikou",
                      "Howto": f"{ROOM}/Howto", "Mneuwindow": f"{ROOM}/Mneuwindow", "NetworkWindow": f"{ROOM}/NetworkWindow",
                      "SNSwindow": f"{ROOM}/SNSwindow", "HINTwindow": f"{ROOM}/HINTwindow"})
    frame = obj("Frame", position=[0, FRAME_Y], size=[room.W, room.H], children=[
        obj("PanelRooms", position=[0, 0], size=[room.W, room.H], children=view_objects()),
        obj("LookButton", image("room/ui/look_button.svg"), bind(*[f"MoveAboutItems.OpenItem{n}" for n in range(1, 11)]),
            position=[470, 650], size=[120, 120]),
        obj("PanelItems", position=[-2500, 0], size=[room.W, room.H], children=page_objects()),
    ])
    bar = obj("Bar", image("room/ui/bar.svg"), position=[0, BAR_Y], size=[1080, BAR_H], children=bar_objects())
    boxes = [obj(f"Box{n}", box_component(n)) for n in range(1, 5)]
    bed = obj("Bed", {"type": "LumoAnime1", "PanelRooms": PANEL_ROOMS, "bed1": f"{bed_view}/bed1", "bed2": f"{bed_view}/bed2", "bed3": f"{bed_view}/bed3"})
    music = obj("Music", audio_source(BGM_CLIP, loop=True, volume=0.8),
                {"type": "BgmManager", "BgmWindow": f"{ROOM}/BgmWindow", "AudioSource_BGM": f"{ROOM}/Music", "slider3": f"{ROOM}/BgmWindow/Slider3",
                 **{field: f"{ROOM}/BgmWindow/WordsSwitch{part}" for field, part in
                    (("wordsSwitch", ""), ("wordsKnob", "/WordsKnob"), ("wordsOn", "/WordsOn"), ("wordsOff", "/WordsOff"))}})
    water = obj("Water", audio_source(WATER_CLIP, loop=True, volume=0.3, play_on_awake=True), {"type": "SEmizu", "Taki_BGM": f"{ROOM}/Water"})
    ads = obj("Ads", {"type": "AdmobHeader", "Android_Banner": "keyhole-room-top"}, {"type": "AdmobFooter", "Android_Banner": "keyhole-room-bottom"},
              {"type": "AdmobBG", "Load1": f"{ROOM}/Load1"}, {"type": "AdMovie"}, {"type": "AdMaioMovie"})
    dialog = obj("Dialog", {"type": "Daiarogu", "end1": f"{ROOM}/end1", "unsavedText": f"{ROOM}/end1/QuitUnsaved",
                                   "saveQuitButton": f"{ROOM}/end1/SaveQuitButton"})
    menu_button = obj("MenuButton", image("room/ui/menu_button.svg"), bind("MovesWindow.MenuOpen"), position=[-470, 740], size=[120, 120])
    caption = captions.caption_object(obj, image, ROOM, PANEL_ROOMS, PANEL_ITEMS)
    room_obj = obj(ROOM, size=[1080, 1920],
                   children=[frame, bar, menu_button, caption, controller, *boxes, bed, music, water, ads, dialog, *windows()])
    return {"objects": stores() + [room_obj]}


# ---------------------------------------------------------------- the scenes around the room
# Object names here are the ones the driver scripts in tests/scripts tap and query.

def network_notice(parent):
    # "on1" blinks while the device is offline (NowNetwork finds it by name).
    return obj("NetworkWindow", image("ui/notice.svg", raycast=False), position=[0, 730], size=[1080, 160], children=[
        obj("on1", image("screens/on1.svg", raycast=False), position=[-470, 0], size=[80, 80]),
        text_obj("NetworkText", "no_network", [40, 0], [900, 120], font=40, color="#f1e9d8")])


def banners(unit):
    return obj("Banners", {"type": "AdmobHeader", "Android_Banner": f"keyhole-{unit}-top"},
               {"type": "AdmobFooter", "Android_Banner": f"keyhole-{unit}-bottom"})


def splash_scene():
    return {"objects": stores() + [
        obj("Splash", image("screens/splash.svg"), {"type": "splashMove"}, size=[1080, 1920], children=[
            text_obj("SplashTitle", "title_sub", [0, -560], [900, 120], font=44, color="#f1e9d8")])]}


def title_scene():
    t = "Title/TitleController"

    def tbutton(name, key, y, handler, gold=False, width=600):
        return obj(name, image("ui/button_gold.svg" if gold else "ui/button.svg"), button((t, handler)), position=[0, y], size=[width, 140],
                   children=[text_obj(f"{name}Label", key, [0, 0], [width - 40, 120], font=46, color="#1a1622" if gold else "#f1e9d8")])

    title = obj("Title", image("screens/title.svg"), size=[1080, 1920], children=[
        obj("TitleController", {"type": "MovesTitle", "NetworkWindow": "Title/NetworkWindow",
                                             "ContinueButton": "Title/Continue", "ResumeButton": "Title/Resume"}, {"type": "NowNetwork"},
            {"type": "nowload", "Del_time": 1.0}),
        obj("TitleLogo", image("screens/title_logo.svg", raycast=False), position=[0, 520], size=[900, 260], children=[
            text_obj("TitleText", "game_name", [80, 20], [600, 140], font=96, color="#f2c14e")]),
        text_obj("TitleSub", "title_sub", [0, 330], [900, 90], font=40, color="#f1e9d8"),
        tbutton("NewGame", "new_game", 0, "MovesTitle.NewScene", gold=True),
        tbutton("Continue", "continue", -170, "MovesTitle.LoadScene"),
        tbutton("Resume", "back_to_room", -340, "MovesTitle.StartScene"),
        obj("PrivacyPolicy", button((t, "MovesTitle.PrivacyPolicyPUSH")), position=[0, -640], size=[600, 120],
            children=[text_obj("PrivacyPolicyLabel", "privacy", [0, 0], [600, 120], font=36, color="#9fc7d8")]),
        network_notice("Title"),
        obj("NowLoading", image("ui/cover.svg", raycast=False), size=[1080, 1920], children=[
            text_obj("NowLoadingText", "now_loading", [0, 0], [800, 100], font=48, color="#f1e9d8"),
            obj("LoadIcon", image("ui/load_icon.svg", raycast=False), {"type": "load_icon"}, position=[0, -300], size=[160, 160])]),
    ])
    return {"objects": stores() + [banners("title"), title]}


def ending_scene():
    e = "Ending/EndController"

    def ebutton(name, key, y, target, handler, gold=False):
        return obj(name, image("ui/button_gold.svg" if gold else "ui/button.svg"), button((target, handler)), position=[0, y], size=[600, 140],
                   children=[text_obj(f"{name}Label", key, [0, 0], [560, 120], font=46, color="#1a1622" if gold else "#f1e9d8")])

    ending = obj("Ending", image("screens/ending.svg"), size=[1080, 1920], children=[
        obj("EndController", {"type": "MoveEnd", "Cover1": "Ending/Cover1", "NetworkWindow": "Ending/NetworkWindow"}, {"type": "NowNetwork"}),
        text_obj("EndText", "ending_title", [0, 640], [900, 140], font=84, color="#f2c14e"),
        text_obj("EndStory", "ending_text", [0, 470], [900, 200], font=42, color="#f1e9d8"),
        ebutton("EndAd", "support_video", 120, "Ending/EndVideo", "AdMovie.MoviePlayEnding"),
        obj("EndVideo", {"type": "AdMovie"}),
        ebutton("Follow", "follow", -80, e, "MoveEnd.OnFollow"),
        ebutton("Review", "review", -240, e, "MoveEnd.OnReview"),
        ebutton("Games", "other_games", -400, e, "MoveEnd.AppGame"),
        ebutton("PlayAgain", "play_again", -560, "EndingAd", "AdmobEND.AdTitle", gold=True),
        ebutton("ToTitle", "to_title", -720, e, "MoveEnd.OnTitle"),
        network_notice("Ending"),
        obj("Cover1", image("ui/cover.svg"), size=[1080, 1920], children=[
            text_obj("CoverText", "ending_title", [0, 0], [900, 140], font=84, color="#f2c14e")]),
    ])
    music = obj("EndingMusic", audio_source(ENDING_CLIP, loop=True, volume=0.8), {"type": "EndSystem"})
    # The ending's interstitial rides into the title on an object of its own.
    return {"objects": stores() + [banners("ending"), obj("EndingAd", {"type": "AdmobEND"}), ending, music]}


def consent_scene():
    c = "Consent"

    def dialog_button(name, key, x, handler, gold):
        return obj(name, image("ui/button_gold.svg" if gold else "ui/button.svg"), *label(key, 46, "#1a1622" if gold else "#f1e9d8"),
                   button((c, handler)), position=[x, -150], size=[360, 130])

    def dialog(name, key, buttons):
        return obj(name, image("ui/dialog.svg"), size=[1080, 1920], active=False, children=[
            obj("Question", *label(key, 44), position=[0, 150], size=[760, 300]), *buttons])

    return {"objects": stores() + [
        obj(c, {"type": "Example", "Flag": "Flag", "CountryName": "CountryName", "CountryList": "CountryList"},
            {"type": "gdprSystem", "KUNI": "CountryList/Label", "TANK": "TANK", "APPEND": "APPEND", "GDAD": "GDAD"}),
        obj("Background", image("screens/consent.svg", raycast=False), size=[1080, 1920]),
        obj("Prompt", *label("consent_title", 52, "#f1e9d8"), position=[0, CONSENT_BAND_Y], size=[900, 120]),
        obj("PromptText", *label("consent_text", 40), position=[0, 480], size=[860, 120]),
        obj("CountryList", image("", color="#ffffff"), dropdown("CountryList/Label", "CountryList/Picture"), position=[0, 300], size=[800, 120],
            # Flags are 4:3.
            children=[obj("Picture", image(raycast=False), position=[-334, 0], size=[88, 66]),
                      # Between the flag and the box's arrow.
                      obj("Label", {"type": "Text", "fontSize": 40, "align": "left", "color": "#1a1622"}, position=[25, 0], size=[590, 100])]),
        obj("Flag", image(raycast=False), position=[0, 60], size=[240, 180]),
        obj("CountryName", {"type": "Text", "fontSize": 40, "color": "#1a1622"}, position=[0, -100], size=[900, 80]),
        obj("SelectButton", image("ui/button_gold.svg"), button((c, "gdprSystem.Selectbutton")), position=[0, -320], size=[500, 140],
            children=[obj("Caption", *label("select", 52), size=[480, 120])]),
        obj("PrivacyPolicy", *label("privacy", 36, "#3f5d98"), button((c, "gdprSystem.PrivacyPolicyPUSH")), position=[0, -640], size=[600, 120]),
        dialog("GDAD", "gdad_text", [dialog_button("Yes", "accept", -220, "gdprSystem.YesButton", True),
                                     dialog_button("No", "decline", 220, "gdprSystem.NoButton", False)]),
        dialog("APPEND", "append_text", [dialog_button("AppYes", "quit", -220, "gdprSystem.AppYes", False),
                                         dialog_button("AppNo", "back", 220, "gdprSystem.AppNo", True)]),
        obj("TANK", image("screens/consent.svg"), *label("thanks", 56), size=[1080, 1920], active=False),
    ]}


def write_scene(name, scene):
    path = os.path.join(SCENES, f"{name}.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write(scene_text(scene))
    return path


def check_names(scene, where):
    """Every object a player can tap has a name of its own, so that a driver
    script can tap it by name."""
    seen = {}

    def walk(o):
        if any(c["type"] == "Button" for c in o.get("components", [])):
            if o["name"] in seen:
                raise SystemExit(f"{where}: two buttons are named {o['name']}")
            seen[o["name"]] = True
        for ch in o.get("children", []):
            walk(ch)
    for o in scene["objects"]:
        walk(o)


# The room's buttons that lie over every view (picture coordinates), and over every page.
OVER_VIEWS = {"MenuButton": (10, 10, 120, 120), "LookButton": (950, 10, 120, 120)}
OVER_PAGES = {"MenuButton": (10, 10, 120, 120)}


def check_hotspots():
    """A player's tap at the centre of a hotspot reaches that hotspot: no later
    hotspot of its screen, digit button or the buttons over the room covers it."""
    def inside(box, x, y):
        bx, by, bw, bh = box
        return bx <= x <= bx + bw and by <= y <= by + bh

    screens = [(v, OVER_VIEWS) for v in room.VIEWS.values()] + [(p, OVER_PAGES) for p in room.PAGES.values()]
    for screen, over in screens:
        buttons = [(s.name, s.box) for s in screen.hotspots]
        if screen.box:
            digits, answer = room.digit_buttons(screen.box)
            buttons = digits + [answer] + buttons
        for i, (name, box) in enumerate(buttons):
            cx, cy = box[0] + box[2] / 2, box[1] + box[3] / 2
            if not inside((0, 0, room.W, room.H), cx, cy):
                raise SystemExit(f"{screen.key}: {name} lies outside the picture")
            for other, obox in buttons[i + 1:] + list(over.items()):
                if inside(obox, cx, cy):
                    raise SystemExit(f"{screen.key}: {other} covers the centre of {name}")


SCENE_BUILDERS = {"room1": room_scene, "splash": splash_scene, "title": title_scene, "ending1": ending_scene, "gdpr": consent_scene}


def build_scenes():
    """Every scene, checked; refuses (SystemExit) a scene a player could not use."""
    check_hotspots()
    captions.check()
    hints.check()
    scenes, problems = {}, checks.room_checks()
    for name, build in SCENE_BUILDERS.items():
        scene = build()
        check_names(scene, name)
        problems += checks.tap_areas(scene, name)
        scenes[name] = scene
    if problems:
        raise SystemExit("\n".join(problems))
    return scenes


def scene_text(scene):
    return json.dumps(scene, ensure_ascii=False, indent=1) + "\n"


def main():
    for name, scene in build_scenes().items():
        write_scene(name, scene)
    print("wrote content/scenes/" + ", ".join(f"{n}.json" for n in SCENE_BUILDERS))


if __name__ == "__main__":
    main()
