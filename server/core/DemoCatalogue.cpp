/*
 * Builds demonstration catalogue rows and imports them under one publisher account, creating that
 * account first if it is missing. demoResources expands a fixed film table into several
 * peer-to-peer and web video rows each. Their hashes, ids, sizes and durations come from an
 * unkeyed generic hash of kind, name and a salt, so the same table always yields the same rows.
 * syntheticResources makes any number of made-up rows from a per-index splitmix stream;
 * seedSynthetic feeds them to storage in batches and seedDemo imports the film rows once. Both
 * return how many rows were offered and how many importResources reported as added.
 */
#include "core/DemoCatalogue.h"

#include <array>
#include <chrono>
#include <stdexcept>
#include <string_view>

#include <sodium.h>

#include "core/PasswordHasher.h"

namespace qz::server {
namespace {

// One film of the fixed table. The title and actors are copied into every row made from it, and
// minutes sets the web video duration.
struct Film {
    std::string_view title;
    int year;
    int minutes;
    std::string_view actors;
};

constexpr std::array kFilms = {
    Film{"让子弹飞", 2010, 132, "姜文 周润发 葛优 刘嘉玲"},
    Film{"无间道", 2002, 101, "刘德华 梁朝伟 黄秋生 曾志伟"},
    Film{"大话西游之大圣娶亲", 1995, 95, "周星驰 朱茵 吴孟达 莫文蔚"},
    Film{"霸王别姬", 1993, 171, "张国荣 张丰毅 巩俐 葛优"},
    Film{"卧虎藏龙", 2000, 120, "周润发 杨紫琼 章子怡 张震"},
    Film{"英雄", 2002, 99, "李连杰 梁朝伟 张曼玉 章子怡 甄子丹"},
    Film{"功夫", 2004, 99, "周星驰 元秋 元华 黄圣依"},
    Film{"少林足球", 2001, 112, "周星驰 赵薇 吴孟达 黄一飞"},
    Film{"甲方乙方", 1997, 89, "葛优 刘蓓 冯小刚 何冰"},
    Film{"天下无贼", 2004, 113, "刘德华 刘若英 葛优 王宝强 李冰冰"},
    Film{"疯狂的石头", 2006, 106, "郭涛 刘桦 连晋 黄渤 徐峥"},
    Film{"唐山大地震", 2010, 135, "徐帆 张静初 李晨 陈道明"},
    Film{"集结号", 2007, 124, "张涵予 邓超 袁文康 王宝强"},
    Film{"投名状", 2007, 113, "李连杰 刘德华 金城武 徐静蕾"},
    Film{"赤壁", 2008, 146, "梁朝伟 金城武 张震 林志玲 赵薇"},
    Film{"叶问", 2008, 106, "甄子丹 熊黛林 樊少皇 任达华"},
    Film{"十月围城", 2009, 139, "甄子丹 谢霆锋 王学圻 梁家辉 黎明"},
    Film{"非诚勿扰", 2008, 125, "葛优 舒淇 范伟 方中信"},
    Film{"色，戒", 2007, 158, "梁朝伟 汤唯 王力宏 陈冲"},
    Film{"花样年华", 2000, 98, "梁朝伟 张曼玉 潘迪华"},
    Film{"重庆森林", 1994, 102, "林青霞 金城武 梁朝伟 王菲"},
    Film{"阿飞正传", 1990, 94, "张国荣 张曼玉 刘嘉玲 刘德华"},
    Film{"倩女幽魂", 1987, 98, "张国荣 王祖贤 午马"},
    Film{"喜剧之王", 1999, 85, "周星驰 张柏芝 莫文蔚 吴孟达"},
    Film{"食神", 1996, 95, "周星驰 莫文蔚 吴孟达 谷德昭"},
    Film{"唐伯虎点秋香", 1993, 102, "周星驰 巩俐 陈百祥 郑佩佩"},
    Film{"东邪西毒", 1994, 100, "张国荣 梁朝伟 林青霞 张学友"},
    Film{"活着", 1994, 132, "葛优 巩俐 姜武 牛犇"},
    Film{"红高粱", 1987, 91, "姜文 巩俐 滕汝骏"},
    Film{"满城尽带黄金甲", 2006, 114, "周润发 巩俐 周杰伦 刘烨"},
    Film{"不能说的秘密", 2007, 101, "周杰伦 桂纶镁 黄秋生 曾恺玹"},
    Film{"那些年，我们一起追的女孩", 2011, 110, "柯震东 陈妍希 郝劭文"},
    Film{"海角七号", 2008, 129, "范逸臣 田中千绘 中孝介"},
    Film{"人在囧途", 2010, 95, "徐峥 王宝强 李曼 张歆艺"},
    Film{"失恋33天", 2011, 106, "白百何 文章 王耀庆 郭京飞"},
    Film{"画皮", 2008, 103, "周迅 赵薇 陈坤 甄子丹 孙俪"},
    Film{"龙门飞甲", 2011, 122, "李连杰 周迅 陈坤 李宇春 桂纶镁"},
    Film{"武侠", 2011, 115, "甄子丹 金城武 汤唯 王羽"},
    Film{"桃姐", 2011, 118, "叶德娴 刘德华 秦海璐"},
    Film{"窃听风云", 2009, 100, "刘青云 古天乐 吴彦祖 张静初"},
    Film{"新少林寺", 2011, 131, "刘德华 谢霆锋 吴京 范冰冰 成龙"},
    Film{"大兵小将", 2010, 96, "成龙 王力宏 刘承俊 林鹏"},
    Film{"警察故事", 1985, 101, "成龙 林青霞 张曼玉 董骠"},
    Film{"醉拳2", 1994, 102, "成龙 梅艳芳 狄龙 刘家良"},
    Film{"黄飞鸿", 1991, 134, "李连杰 关之琳 元彪 张学友"},
    Film{"精武英雄", 1994, 103, "李连杰 中山忍 钱小豪 周比利"},
    Film{"英雄本色", 1986, 95, "周润发 狄龙 张国荣 朱宝意"},
    Film{"喋血双雄", 1989, 111, "周润发 李修贤 叶倩文"},
    Film{"岁月神偷", 2010, 117, "任达华 吴君如 李治廷 钟绍图"},
    Film{"三峡好人", 2006, 108, "韩三明 赵涛 王宏伟"},
    Film{"鬼子来了", 2000, 139, "姜文 香川照之 姜鸿波 陈述"},
    Film{"阳光灿烂的日子", 1994, 134, "夏雨 宁静 陶虹 耿乐"},
    Film{"一代宗师", 2013, 130, "梁朝伟 章子怡 张震 赵本山"},
    Film{"西游降魔篇", 2013, 110, "文章 舒淇 黄渤 罗志祥"},
    Film{"人再囧途之泰囧", 2012, 105, "徐峥 王宝强 黄渤 陶虹"},
    Film{"中国合伙人", 2013, 112, "黄晓明 邓超 佟大为 杜鹃"},
    Film{"致我们终将逝去的青春", 2013, 132, "赵又廷 杨子姗 韩庚 江疏影"},
    Film{"北京遇上西雅图", 2013, 123, "汤唯 吴秀波 海清"},
    Film{"建国大业", 2009, 138, "唐国强 张国立 许晴 刘劲"},
    Film{"梅兰芳", 2008, 147, "黎明 章子怡 孙红雷 陈红"},
    Film{"见龙卸甲", 2008, 102, "刘德华 洪金宝 李美琪 安志杰"},
    Film{"风声", 2009, 118, "周迅 李冰冰 张涵予 黄晓明 王志文"},
    Film{"金陵十三钗", 2011, 146, "克里斯蒂安·贝尔 倪妮 张歆怡 佟大为"},
    Film{"Avatar 阿凡达", 2009, 162, "Sam Worthington Zoe Saldana Sigourney Weaver"},
    Film{"Inception 盗梦空间", 2010, 148, "Leonardo DiCaprio Joseph Gordon-Levitt Ellen Page"},
    Film{"The Dark Knight 蝙蝠侠：黑暗骑士", 2008, 152, "Christian Bale Heath Ledger Aaron Eckhart"},
    Film{"Kung Fu Panda 2 功夫熊猫2", 2011, 90, "Jack Black Angelina Jolie Dustin Hoffman"},
    Film{"Toy Story 3 玩具总动员3", 2010, 103, "Tom Hanks Tim Allen Joan Cusack"},
    Film{"Titanic 泰坦尼克号", 1997, 194, "Leonardo DiCaprio Kate Winslet Billy Zane"},
    Film{"Iron Man 2 钢铁侠2", 2010, 124, "Robert Downey Jr. Gwyneth Paltrow Don Cheadle"},
    Film{"The Matrix 黑客帝国", 1999, 136, "Keanu Reeves Laurence Fishburne Carrie-Anne Moss"},
    Film{"WALL·E 机器人总动员", 2008, 98, "Ben Burtt Elissa Knight Jeff Garlin"},
};

// Web video kinds are handed out in turn across the films, two per film, so film 0 gets the first
// two, film 1 the next two, and film 3 starts over.
constexpr std::array<std::string_view, 6> kWebKinds{"YOUKU", "TUDOU", "QIYI", "LETV", "SOHU", "56"};
// The first two entries are used for QVOD rows and the last two for BDHD rows, alternating by film
// index.
constexpr std::array<std::string_view, 4> kP2pNotes{"BD1280高清国语中字", "HD1024高清中英双字", "DVD国语", "TS抢先版"};

// Deterministic bytes for a name: the same name always gives the same hash, id and size.
std::array<unsigned char, 32> bytesFor(std::string_view name)
{
    // An unkeyed hash with a 32-byte output depends only on the name, which is what makes
    // re-seeding reproducible.
    std::array<unsigned char, 32> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                       nullptr, 0);
    return out;
}

std::uint64_t numberFrom(const std::array<unsigned char, 32>& bytes, std::size_t offset)
{
    std::uint64_t n = 0;
    for (std::size_t k = 0; k < 8; ++k)
        n = (n << 8) | bytes[(offset + k) % bytes.size()];
    return n;
}

// Each byte gives two uppercase hex digits, high nibble first, so count bytes give 2·count
// characters.
std::string hexOf(const unsigned char* bytes, std::size_t count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
        out += kDigits[bytes[k] >> 4];
        out += kDigits[bytes[k] & 15];
    }
    return out;
}

std::string fileSize(std::uint64_t n)
{
    // This gives sizes from 600,000,000 up to 2,499,999,999 bytes.
    return std::to_string(600'000'000ULL + n % 1'900'000'000ULL);
}

// Ids shaped like each site's own.
std::string videoId(std::string_view kind, std::uint64_t n, std::uint64_t m)
{
    static constexpr char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // This emits base-62 digits of v, least significant first. When v runs out it is refilled from
    // m and the position, so the id always has the full length.
    auto alnum = [&](std::string prefix, int length, std::uint64_t v) {
        for (int k = 0; k < length; ++k) {
            prefix += kAlnum[v % 62];
            v /= 62;
            if (v == 0)
                v = m + static_cast<std::uint64_t>(k) * 7919;
        }
        return prefix;
    };
    // YOUKU ids are "XM" plus 11 characters, TUDOU ids are 11 characters, and LETV and SOHU ids
    // are 7- and 8-digit numbers.
    if (kind == "YOUKU")
        return alnum("XM", 11, n);
    if (kind == "TUDOU")
        return alnum("", 11, n);
    // QIYI ids are 32 lowercase hex digits taken from n and then m, each least significant byte
    // first.
    if (kind == "QIYI") {
        std::array<unsigned char, 16> bytes{};
        for (std::size_t k = 0; k < 8; ++k) {
            bytes[k] = static_cast<unsigned char>(n >> (8 * k));
            bytes[8 + k] = static_cast<unsigned char>(m >> (8 * k));
        }
        std::string hex = hexOf(bytes.data(), bytes.size());
        // Adding 32 turns 'A'..'F' into 'a'..'f', because hexOf only emits uppercase.
        for (char& c : hex)
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c + 32);
        return hex;
    }
    if (kind == "LETV")
        return std::to_string(1'000'000 + n % 9'000'000);
    if (kind == "SOHU")
        return std::to_string(10'000'000 + n % 90'000'000);
    // Any other kind, here "56", gets "MTk" plus 9 characters.
    return alnum("MTk", 9, n);
}

std::string duration(int minutes, std::uint64_t n)
{
    // Seconds are padded to two digits, so 132 minutes with n % 60 == 5 gives "132:05".
    const int seconds = static_cast<int>(n % 60);
    std::string text = std::to_string(minutes) + ":";
    if (seconds < 10)
        text += '0';
    return text + std::to_string(seconds);
}

ResourceFields peerToPeer(std::string_view kind, std::string_view title, std::string_view actors,
                          std::string_view notes, std::string_view titleNotes, std::string_view extension,
                          std::string_view salt)
{
    // The file name is title, a dot, the notes, then the extension; the hashed input adds kind and
    // salt, so two rows of the same film differ.
    const std::string name = std::string(title) + "." + std::string(notes) + std::string(extension);
    const auto bytes = bytesFor(std::string(kind) + "|" + name + "|" + std::string(salt));
    return ResourceFields{std::string(kind),
                          fileSize(numberFrom(bytes, 20)),
                          hexOf(bytes.data(), 20),
                          std::string(actors),
                          std::string(title) + " " + std::string(titleNotes),
                          name};
}

ResourceFields webVideo(std::string_view kind, std::string_view title, std::string_view actors, int minutes,
                        std::string_view salt)
{
    // The duration, the id's first number and its second number come from three separate 8-byte
    // windows of the same hash.
    const auto bytes = bytesFor(std::string(kind) + "|" + std::string(title) + "|" + std::string(salt));
    const std::string name = std::string(title);
    return ResourceFields{std::string(kind),
                          duration(minutes, numberFrom(bytes, 0)),
                          videoId(kind, numberFrom(bytes, 8), numberFrom(bytes, 16)),
                          std::string(actors),
                          name,
                          name};
}

// This advances the caller's state and returns a scrambled value, so successive calls on one state
// give a reproducible sequence.
std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Common characters of film titles and of given names, and frequent surnames.
constexpr std::string_view kTitleChars =
    "爱情战争英雄传说风云江湖天地人间龙虎山河日月星辰春夏秋冬东西南北大小新旧男女老少父母兄弟姐妹"
    "神话梦想青春岁月城市故事秘密危机行动使命特工警察侦探杀手复仇黑白红蓝金银火水雪雨花草木石心魂"
    "夜光影海岸边缘之王后宫帝国时代传奇少年狂飙无间道长安上海北京香港台湾重庆成都武汉西湖黄河长江"
    "功夫侠客剑刀枪拳掌门徒师父将军士兵战狼特种兵部队猎人追捕逃亡迷城幽灵鬼屋惊魂诡计狼烟烽火边城";
constexpr std::string_view kNameChars =
    "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华建国志强文博宇轩浩然子涵欣怡梓萱思远"
    "晓东晓明雨婷佳琪嘉怡俊杰志明天宇海峰冰冰若曦紫薇诗涵一鸣德华朝伟润发星驰";
constexpr std::array<std::string_view, 40> kSurnames{"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                                     "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
                                                     "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹",
                                                     "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
constexpr std::array<std::string_view, 24> kLatinWords{"Love",   "Star",    "Dragon", "night", "CITY",   "Fire",
                                                       "Ghost",  "Mission", "Secret", "Blue",  "Sky",    "Kungfu",
                                                       "Panda",  "Iron",    "Matrix", "Storm", "Legend", "speed",
                                                       "Hunter", "Empire",  "Angel",  "Dream", "Zero",   "Max"};

// pickChar slices three bytes at a time, so a pool whose size is not a multiple of three would
// split characters.
static_assert(kTitleChars.size() % 3 == 0 && kNameChars.size() % 3 == 0, "pools hold three-byte characters only");

std::string_view pickChar(std::string_view pool, std::uint64_t n)
{
    // Example: for n = 5 it returns the sixth character, bytes 15 to 17, and n wraps modulo the
    // number of characters.
    const std::size_t count = pool.size() / 3;  // every character of the pools takes three bytes in UTF-8
    return pool.substr((n % count) * 3, 3);
}

std::string syntheticTitle(std::uint64_t& state)
{
    std::string title;
    // A title has 2 to 6 characters, and about one in five also gets a space and a Latin word.
    const std::uint64_t length = 2 + splitmix(state) % 5;
    for (std::uint64_t k = 0; k < length; ++k)
        title += pickChar(kTitleChars, splitmix(state));
    if (splitmix(state) % 5 == 0) {
        title += ' ';
        title += kLatinWords[splitmix(state) % kLatinWords.size()];
    }
    return title;
}

std::string syntheticActors(std::uint64_t& state)
{
    std::string actors;
    // There are one to three names separated by spaces, each a surname followed by one or two
    // given-name characters.
    const std::uint64_t count = 1 + splitmix(state) % 3;
    for (std::uint64_t k = 0; k < count; ++k) {
        if (!actors.empty())
            actors += ' ';
        actors += kSurnames[splitmix(state) % kSurnames.size()];
        const std::uint64_t given = 1 + splitmix(state) % 2;
        for (std::uint64_t g = 0; g < given; ++g)
            actors += pickChar(kNameChars, splitmix(state));
    }
    return actors;
}

std::string randomPassword()
{
    // The 24 random bytes become 48 hex characters.
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    return hexOf(bytes, sizeof bytes);
}

bool ensurePublisher(Storage& storage, const DemoSeedOptions& options)
{
    // An existing publisher is left untouched and reported as not created.
    if (storage.findUser(options.publisher))
        return false;
    PasswordHasher hasher(options.hashing);
    // An empty configured password is replaced by a random one that is never shown, and the
    // safecode is always random.
    const std::string password = options.publisherPassword.empty() ? randomPassword() : options.publisherPassword;
    const auto passwordHash = hasher.hash(password);
    const auto safecodeHash = hasher.hash(randomPassword());
    // A failure of either hash aborts seeding before any account or resource is written.
    if (!passwordHash || !safecodeHash)
        throw std::runtime_error("cannot hash the demo publisher's password");
    UserAccount account;
    account.name = options.publisher;
    account.passwordHash = *passwordHash;
    account.safecodeHash = *safecodeHash;
    account.createdAt =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return storage.createUser(account);
}

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::vector<ResourceFields> demoResources()
{
    std::vector<ResourceFields> out;
    std::size_t web = 0;
    // Each film yields a QVOD and a BDHD row, a third QVOD row when its index is a multiple of 3,
    // and two web video rows: 5 rows for films 0, 3, 6 and so on, and 4 for the rest.
    for (std::size_t i = 0; i < kFilms.size(); ++i) {
        const Film& film = kFilms[i];
        const std::string year = "[" + std::to_string(film.year) + "]";
        const std::string_view bestNotes = kP2pNotes[i % 2];
        // The title column carries the year and notes in brackets, while the name column carries
        // only the notes and the extension.
        out.push_back(peerToPeer("QVOD", film.title, film.actors, bestNotes, year + "[" + std::string(bestNotes) + "]",
                                 ".rmvb", "a"));
        out.push_back(peerToPeer("BDHD", film.title, film.actors, kP2pNotes[2 + i % 2],
                                 year + "[" + std::string(kP2pNotes[2 + i % 2]) + "]", ".mkv", "b"));
        if (i % 3 == 0)
            out.push_back(peerToPeer("QVOD", film.title, film.actors, "HD720高清", year + "[HD720高清]", ".rmvb", "c"));
        out.push_back(webVideo(kWebKinds[web++ % kWebKinds.size()], film.title, film.actors, film.minutes, "1"));
        out.push_back(webVideo(kWebKinds[web++ % kWebKinds.size()], film.title, film.actors, film.minutes, "2"));
    }
    return out;
}

std::vector<ResourceFields> syntheticResources(std::size_t first, std::size_t count, std::uint64_t seed)
{
    static constexpr std::array<std::string_view, 8> kAllKinds{"QVOD", "BDHD", "YOUKU", "TUDOU",
                                                               "QIYI", "LETV", "SOHU",  "56"};
    std::vector<ResourceFields> out;
    out.reserve(count);
    for (std::size_t i = first; i < first + count; ++i) {
        // Each row depends only on seed and i, so generating in batches gives the same rows as one
        // large call.
        std::uint64_t state = seed * 0x100000001B3ULL + i;
        const std::string title = syntheticTitle(state);
        const std::string actors = syntheticActors(state);
        const std::string_view kind = kAllKinds[i % kAllKinds.size()];
        // A second stream, separate from the one for title and actors, supplies the id, hash and
        // size numbers.
        std::uint64_t idState = seed ^ (std::uint64_t{i} << 20);
        const std::uint64_t a = splitmix(idState);
        const std::uint64_t b = splitmix(idState);
        const std::uint64_t c = splitmix(idState);
        if (kind == "QVOD" || kind == "BDHD") {
            // The three numbers are laid out least significant byte first; only the first 20 of
            // the 24 bytes become the hash.
            unsigned char bytes[24];
            for (std::size_t k = 0; k < 8; ++k) {
                bytes[k] = static_cast<unsigned char>(a >> (8 * k));
                bytes[8 + k] = static_cast<unsigned char>(b >> (8 * k));
                bytes[16 + k] = static_cast<unsigned char>(c >> (8 * k));
            }
            const std::string notes(kP2pNotes[c % kP2pNotes.size()]);
            out.push_back(ResourceFields{std::string(kind), fileSize(a), hexOf(bytes, 20), actors,
                                         title + " [" + notes + "]",
                                         title + "." + notes + (kind == "QVOD" ? ".rmvb" : ".mkv")});
        } else {
            // the number i itself keeps ids unique within one kind
            std::string id = videoId(kind, a, b);
            id += "_" + std::to_string(i);
            // Durations run from 80 to 169 minutes.
            out.push_back(ResourceFields{std::string(kind), duration(80 + static_cast<int>(c % 90), c), id, actors,
                                         title, title});
        }
    }
    return out;
}

SeedResult seedDemo(Storage& storage, const DemoSeedOptions& options)
{
    SeedResult result;
    result.publisherCreated = ensurePublisher(storage, options);
    const auto resources = demoResources();
    result.offered = resources.size();
    // Every row is stamped with the same current time.
    result.added = storage.importResources(options.publisher, resources, nowSeconds());
    return result;
}

SeedResult seedSynthetic(Storage& storage, std::size_t count, const DemoSeedOptions& options, std::uint64_t seed)
{
    SeedResult result;
    result.publisherCreated = ensurePublisher(storage, options);
    constexpr std::size_t kBatch = 50'000;
    // Batches of 50,000 bound the memory in use; a count of 120,000 runs as 50,000, 50,000 and
    // 20,000, and a count of 0 imports nothing but still ensures the publisher.
    for (std::size_t first = 0; first < count; first += kBatch) {
        const auto batch = syntheticResources(first, std::min(kBatch, count - first), seed);
        result.offered += batch.size();
        result.added += storage.importResources(options.publisher, batch, nowSeconds());
    }
    return result;
}

}  // namespace qz::server
